// Appearance and the shared views: dynamic colours per appearance and after a theme change,
// tinting, the dashed border, the vertically centred text and the named images.
#include "widgets/AnimatedImageView.h"
#include "app/AppDelegate.h"
#include "widgets/Artwork.h"
#include "widgets/Colors.h"
#include "widgets/ImageTint.h"
#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"
#include "app/MainWindow.h"
#include "widgets/StrokeWithDashedLineView.h"
#include "state/ui/SystemStateTextFieldCell.h"
#include "platform/Services.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPalette>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// A light sample palette: a light grey window with black text, used to resolve the light variants.
QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// color points to an accessor that returns a catalogue colour by reference. light and dark are the
// two values it must resolve to.
struct ColorCase {
    const char* name;
    const DynamicColor& (*color)();
    QColor light;
    QColor dark;
};

class DynamicColorTest : public ::testing::TestWithParam<ColorCase> {};

// The palette and the OSAppearance paths of resolve must pick the same variant.
TEST_P(DynamicColorTest, ResolvesToTheVariantOfTheAppearance) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(c.color().resolve(lightPalette()), c.light);
    EXPECT_EQ(c.color().resolve(darkFusionPalette()), c.dark);
    EXPECT_EQ(c.color().resolve(OSAppearance::light), c.light);
    EXPECT_EQ(c.color().resolve(OSAppearance::dark), c.dark);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, DynamicColorTest,
    ::testing::Values(ColorCase{"TRVKLeft", &colors::trvkLeft, QColor(243, 243, 243), QColor(23, 23, 24)},
                      ColorCase{"TRVKRight", &colors::trvkRight, QColor(250, 250, 250), QColor(30, 30, 31)},
                      ColorCase{"PageText", &colors::pageText, QColor(51, 51, 51), QColor(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// Switches the application palette and puts the previous one back afterwards.
class ThemeChangeTest : public ::testing::Test {
protected:
    // Puts back the palette taken at construction so later tests see the original colours.
    void TearDown() override { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved = QApplication::palette();
};

// The appearance is read once, in applicationDidFinishLaunching. The window's colours, by
// contrast, track the palette live.
TEST_F(ThemeChangeTest, WindowColoursFollowAPaletteChangeWhileTheAppearanceStaysAsDetected) {
    QApplication::setPalette(lightPalette());
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    ASSERT_EQ(delegate.osAppearance, OSAppearance::light);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

    Services services;
    // The first page factory makes a plain widget, and the other three are empty.
    MainWindow window(services, {[](Services&) { return new QWidget; }, {}, {}, {}});
    window.show();
    MainViewController* sideBar = window.splitViewController()->sideBar();
    // Samples a pixel inside the side bar's background.
    auto sideBarColor = [&] { return sideBar->grab().toImage().pixelColor(100, 300); };
    auto labelText = [&] { return sideBar->connectionLabel()->palette().color(QPalette::WindowText); };
    EXPECT_EQ(sideBarColor(), QColor(243, 243, 243));
    EXPECT_EQ(labelText(), QColor(51, 51, 51));

    QApplication::setPalette(darkFusionPalette());
    // Lets the palette-change events reach the widgets before the side bar is grabbed again.
    QApplication::processEvents();
    EXPECT_EQ(sideBarColor(), QColor(23, 23, 24));
    EXPECT_EQ(labelText(), QColor(255, 255, 255));
    EXPECT_EQ(delegate.osAppearance, OSAppearance::light) << "the appearance is detected once, at start-up";

    QApplication::setPalette(lightPalette());
    QApplication::processEvents();
    EXPECT_EQ(sideBarColor(), QColor(243, 243, 243));
}

TEST_F(ThemeChangeTest, AppearanceIsDarkUnderADarkPalette) {
    QApplication::setPalette(darkFusionPalette());
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.osAppearance, OSAppearance::dark);
    EXPECT_EQ(AppDelegate::currentAppearance(), OSAppearance::dark);
}

// The three pixels cover the three cases: transparent, half covered and fully covered.
TEST(ImageTintTest, ColoursDrawnPixelsAndKeepsCoverage) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    image.setPixelColor(1, 0, QColor(10, 200, 30, 128));
    image.setPixelColor(2, 0, QColor(10, 200, 30, 255));

    // Converted back to non-premultiplied ARGB32 so the colour can be compared directly. The
    // tolerances absorb rounding from premultiplying at alpha 128.
    const QImage tinted = tintedImage(image, QColor(38, 145, 255)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tinted.pixelColor(2, 0), QColor(38, 145, 255));
    const QColor half = tinted.pixelColor(1, 0);
    EXPECT_NEAR(half.alpha(), 128, 1);
    EXPECT_NEAR(half.red(), 38, 2);
    EXPECT_NEAR(half.green(), 145, 2);
    EXPECT_NEAR(half.blue(), 255, 2);
}

TEST(ImageTintTest, AnIconTintedWhiteHasNoPixelOutsideTheDrawing) {
    // A real icon, drawn at 20×20, whose edge pixels have partial alpha.
    const QImage icon = namedImage(QStringLiteral("画板 163 副本 12"), {20, 20});
    const QImage tinted = tintedImage(icon, Qt::white).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // Alpha must match pixel for pixel, so the tint adds no coverage and removes none.
            ASSERT_EQ(qAlpha(tinted.pixel(x, y)), qAlpha(icon.convertToFormat(QImage::Format_ARGB32).pixel(x, y)));
        }
    }
}

TEST(StrokeWithDashedLineViewTest, StrokesTheBoundsInsetByOneWithFiveOnFiveOffDashes) {
    StrokeWithDashedLineView view;
    view.resize(100, 40);
    // For a 100×40 view, the insets of 1 give corners at (1,1) and (99,39).
    EXPECT_EQ(view.strokeRect(), QRectF(QPointF(1, 1), QPointF(99, 39)));

    const QImage image = view.grab().toImage();
    const QColor dash(221, 221, 221);
    auto drawn = [&](int x, int y) { return image.pixelColor(x, y) == dash; };
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!drawn(x, y)) {
                continue;
            }
            // Every dash pixel must lie on one of the four lines of the inset rectangle.
            const bool onLine = x == 1 || x == 99 || y == 1 || y == 39;
            ASSERT_TRUE(onLine) << "dash pixel off the inset rectangle at " << x << "," << y;
            ASSERT_TRUE(x >= 1 && x <= 99 && y >= 1 && y <= 39);
            left += x == 1;
            right += x == 99;
            top += y == 1;
            bottom += y == 39;
        }
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    // Along the top edge, away from the corners: runs of five drawn and five skipped pixels.
    std::vector<int> runs;
    // Counts runs of equal drawn state along the top line. The length restarts after each change,
    // and x = 99 closes the last run.
    for (int x = 1, length = 0; x <= 99; ++x) {
        ++length;
        if (x == 99 || drawn(x + 1, 1) != drawn(x, 1)) {
            runs.push_back(length);
            length = 0;
        }
    }
    ASSERT_GT(runs.size(), 8u);
    // The first and last runs meet the corners and can be shorter, so only the inner runs must be
    // exactly five.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_EQ(runs[i], 5) << "run " << i;
    }
}

TEST(SystemStateTextFieldCellTest, CentresTheTextBlockVertically) {
    // Three lines with an empty middle one, so the block is more than two lines tall.
    SystemStateTextFieldCell cell(QStringLiteral("CPU温度\n\n--摄氏度"));
    const QRect bounds(0, 10, 120, 200);
    const QRect title = cell.titleRect(bounds);
    const int textHeight = cell.fontMetrics().boundingRect(bounds, Qt::AlignTop, cell.text()).height();
    EXPECT_EQ(title.height(), textHeight);
    // Integer centring within the bounds: for a 48-pixel block, the top is 10 + (200 − 48) / 2 =
    // 86.
    EXPECT_EQ(title.top(), 10 + (200 - textHeight) / 2);
    EXPECT_GT(textHeight, 2 * cell.fontMetrics().height()) << "all three lines count";
}

// Every image name the pages use, with the size it is drawn for.
class NamedImageTest : public ::testing::TestWithParam<const char*> {};

// Each name must resolve and draw at least one pixel with non-zero alpha at 24×24.
TEST_P(NamedImageTest, HasADrawing) {
    const QString name = QString::fromUtf8(GetParam());
    ASSERT_TRUE(hasImage(name));
    const QImage image = namedImage(name, {24, 24});
    ASSERT_FALSE(image.isNull());
    bool anyDrawn = false;
    for (int y = 0; y < image.height() && !anyDrawn; ++y) {
        for (int x = 0; x < image.width() && !anyDrawn; ++x) {
            anyDrawn = qAlpha(image.pixel(x, y)) > 0;
        }
    }
    EXPECT_TRUE(anyDrawn);
}

// Test names use the index because gtest names allow only letters, digits and underscores, and
// these image names contain spaces and non-ASCII text.
INSTANTIATE_TEST_SUITE_P(Pages, NamedImageTest,
                         ::testing::Values("画板 163 副本 12", "画板 163 副本 8", "画板 163 副本 9", "画板 163 副本 13",
                                           "画板 32", "画板 32 副本", "画板 32 副本 2", "画板 32 副本 3",
                                           "画板 32 副本 5", "画板 32 副本 4", "画板 40 副本 6", "core温度", "显卡温度",
                                           "硬盘温度", "CPU+表面温度", "风扇", "ico_state_normal", "ico_sys_smc",
                                           "画板 60", "ico_cpu_test", "ico_mem_test", "ico_hdd_test"),
                         [](const auto& info) { return "image" + std::to_string(info.index); });

class AnimatedPictureTest : public ::testing::TestWithParam<const char*> {};

// Each base name has a light and a dark variant, and each must load as a valid movie with more
// than one frame. The movie has no parent, so the unique_ptr owns it.
TEST_P(AnimatedPictureTest, LightAndDarkVariantsPlayAsMovies) {
    for (OSAppearance appearance : {OSAppearance::light, OSAppearance::dark}) {
        const QString name = appearanceVariant(QString::fromLatin1(GetParam()), appearance);
        std::unique_ptr<QMovie> movie(namedMovie(name, nullptr));
        ASSERT_NE(movie, nullptr) << name.toStdString();
        EXPECT_TRUE(movie->isValid()) << name.toStdString();
        EXPECT_GT(movie->frameCount(), 1) << name.toStdString();
    }
}

// A movie plays only when the picture is animated and animation is on. Switching to a still stops
// it, even with animation left on, and the still's size hint is the view's own size of 240×180.
TEST(AnimatedImageViewTest, PlaysOnlyWhileAnimatingAndShowsStillsAsTheyAre) {
    AnimatedImageView view;
    view.resize(240, 180);
    view.setImageName(QStringLiteral("cpu_benching"));
    EXPECT_TRUE(view.isAnimatedPicture());
    EXPECT_FALSE(view.isPlaying());
    view.setAnimates(true);
    EXPECT_TRUE(view.isPlaying());
    view.setAnimates(false);
    EXPECT_FALSE(view.isPlaying());

    view.setAnimates(true);
    view.setImageName(QStringLiteral("画板 60"));
    EXPECT_FALSE(view.isAnimatedPicture());
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.sizeHint(), QSize(240, 180));
}

// These names are already plain identifiers, so they serve as the test names as they are.
INSTANTIATE_TEST_SUITE_P(Benchmarks, AnimatedPictureTest,
                         ::testing::Values("cpu_benching", "memory_benching", "disk_benching"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace tarvik
