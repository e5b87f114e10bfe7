// Draws the frames of the benchmark page's animated pictures (processor, memory and disk runs, in
// a light and a dark variant) as PNG files; scripts/make-animations.sh turns them into GIFs.
//
// GIF transparency is all or nothing, so every partly covered pixel is blended here with the page
// background of its variant and made opaque; only untouched pixels stay transparent.
#include <QColor>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;
constexpr int kFrames = 24;

struct Palette {
    QColor matte;    // the page background the picture sits on
    QColor accent;   // outlines and lit parts
    QColor idle;     // unlit parts
    QColor softFill; // body fill
};

const Palette kLight{QColor(250, 250, 250), QColor(38, 145, 255), QColor(205, 222, 242), QColor(38, 145, 255, 26)};
const Palette kDark{QColor(30, 30, 31), QColor(38, 145, 255), QColor(58, 68, 84), QColor(38, 145, 255, 40)};

QColor mix(const QColor& a, const QColor& b, double t) {
    t = qBound(0.0, t, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// 0..1, peaking once per cycle at `phase` == `at`.
double pulse(double phase, double at) {
    return 0.5 + 0.5 * std::cos(2.0 * M_PI * (phase - at));
}

QPen outline(const Palette& p, qreal width = 4.0) {
    return QPen(p.accent, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawCpu(QPainter& g, const Palette& p, double phase) {
    g.setPen(outline(p));
    for (int k = 0; k < 3; ++k) {
        const qreal o = 100 + 20 * k;
        g.drawLine(QPointF(o, 26), QPointF(o, 44));
        g.drawLine(QPointF(o, 136), QPointF(o, 154));
        g.drawLine(QPointF(56, o - 30), QPointF(74, o - 30));
        g.drawLine(QPointF(166, o - 30), QPointF(184, o - 30));
    }
    g.setBrush(p.softFill);
    g.drawRoundedRect(QRectF(74, 44, 92, 92), 10, 10);
    // Nine cores lit by a wave that crosses the die once per cycle.
    g.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double lit = std::pow(pulse(phase, (i + j) / 5.0), 3.0);
            g.setBrush(mix(p.idle, p.accent, lit));
            g.drawRoundedRect(QRectF(87 + j * 23, 57 + i * 23, 20, 20), 3, 3);
        }
    }
    // A comet circling the chip: a bright head and a fading tail.
    const QRectF ring(120 - 82, 90 - 82, 164, 164);
    const int head = static_cast<int>(-phase * 360.0 * 16);
    for (int s = 0; s < 6; ++s) {
        QColor c = p.accent;
        c.setAlphaF(1.0 - s / 6.0);
        g.setPen(QPen(c, 3.5, Qt::SolidLine, Qt::RoundCap));
        g.drawArc(ring, 90 * 16 + head + s * 14 * 16, 14 * 16);
    }
}

void drawMemory(QPainter& g, const Palette& p, double phase) {
    QPainterPath stick;
    stick.moveTo(28, 62);
    stick.lineTo(212, 62);
    stick.lineTo(212, 116);
    stick.lineTo(128, 116);
    stick.lineTo(128, 108);
    stick.lineTo(112, 108);
    stick.lineTo(112, 116);
    stick.lineTo(28, 116);
    stick.closeSubpath();
    g.setPen(outline(p));
    g.setBrush(p.softFill);
    g.drawPath(stick);
    for (int x : {40, 54, 68, 82, 96, 144, 158, 172, 186, 200}) {
        g.drawLine(QPointF(x, 116), QPointF(x, 128));
    }
    g.setPen(Qt::NoPen);
    const int chips[] = {42, 80, 134, 172};
    for (int k = 0; k < 4; ++k) {
        g.setBrush(mix(p.idle, p.accent, std::pow(pulse(phase, k / 4.0), 2.0)));
        g.drawRoundedRect(QRectF(chips[k], 74, 26, 24), 3, 3);
    }
    // Data moving in above the stick and out below it; one spacing per cycle, so the loop is seamless.
    const qreal spacing = 30;
    for (int k = -1; k < 8; ++k) {
        const qreal xin = 30 + k * spacing + phase * spacing;
        const qreal xout = 210 - k * spacing - phase * spacing;
        for (auto [x, y] : {std::pair{xin, 44.0}, std::pair{xout, 146.0}}) {
            if (x < 30 || x > 210) {
                continue;
            }
            QColor c = p.accent;
            c.setAlphaF(qBound(0.0, std::min(x - 30, 210 - x) / 40.0, 1.0));
            g.setBrush(c);
            g.drawRoundedRect(QRectF(x - 6, y - 3, 12, 6), 3, 3);
        }
    }
}

void drawDisk(QPainter& g, const Palette& p, double phase) {
    g.setPen(outline(p));
    g.setBrush(p.softFill);
    g.drawRoundedRect(QRectF(68, 22, 104, 136), 12, 12);
    const QPointF centre(120, 76);
    g.setBrush(mix(p.softFill, p.idle, 0.5));
    g.drawEllipse(centre, 36, 36);
    // Three light streaks on the platter turning a third of a turn per cycle.
    g.save();
    g.translate(centre);
    g.rotate(phase * 120.0);
    for (int k = 0; k < 3; ++k) {
        QColor c = p.accent;
        c.setAlphaF(0.55);
        g.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        g.drawArc(QRectF(-26, -26, 52, 52), k * 120 * 16, 40 * 16);
        g.drawArc(QRectF(-16, -16, 32, 32), (k * 120 + 60) * 16, 30 * 16);
    }
    g.restore();
    g.setPen(Qt::NoPen);
    g.setBrush(p.accent);
    g.drawEllipse(centre, 7, 7);
    // The arm swings over the platter.
    const QPointF pivot(152, 136);
    const double angle = qDegreesToRadians(-113.0 + 9.0 * std::sin(2.0 * M_PI * phase));
    const QPointF tip = pivot + QPointF(std::cos(angle), std::sin(angle)) * 56.0;
    g.setPen(outline(p));
    g.drawLine(pivot, tip);
    g.setBrush(p.accent);
    g.drawEllipse(tip, 3.5, 3.5);
    g.setBrush(p.softFill);
    g.drawEllipse(pivot, 5, 5);
    // The activity light blinks twice per cycle.
    g.setPen(Qt::NoPen);
    g.setBrush(std::fmod(phase * 2.0, 1.0) < 0.5 ? QColor(52, 199, 89) : p.idle);
    g.drawEllipse(QPointF(88, 142), 4, 4);
}

QImage flattenEdges(const QImage& drawn, const QColor& matte) {
    QImage out = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0 || a == 255) {
                continue;
            }
            const double t = a / 255.0;
            line[x] = qRgba(qRound(qRed(line[x]) * t + matte.red() * (1 - t)),
                            qRound(qGreen(line[x]) * t + matte.green() * (1 - t)),
                            qRound(qBlue(line[x]) * t + matte.blue() * (1 - t)), 255);
        }
    }
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the frames of the benchmark pictures (light and dark) as PNG files in OUTDIR."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("folder for the frames"));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QDir out(parser.positionalArguments().first());
    using Draw = std::function<void(QPainter&, const Palette&, double)>;
    const std::pair<const char*, Draw> pictures[] = {
        {"cpu_benching", drawCpu}, {"memory_benching", drawMemory}, {"disk_benching", drawDisk}};
    for (const auto& [name, draw] : pictures) {
        for (const auto& [suffix, palette] : {std::pair{"", kLight}, std::pair{"_dark", kDark}}) {
            const QString dir = QString::fromLatin1(name) + QString::fromLatin1(suffix);
            out.mkpath(dir);
            for (int f = 0; f < kFrames; ++f) {
                QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter g(&image);
                g.setRenderHint(QPainter::Antialiasing);
                draw(g, palette, static_cast<double>(f) / kFrames);
                g.end();
                const QString file = out.filePath(dir + QStringLiteral("/%1.png").arg(f, 2, 10, QLatin1Char('0')));
                if (!flattenEdges(image, palette.matte).save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
            }
        }
    }
    return 0;
}
