/*
 * Builds the side bar and switches the page in the split view's item 1. A click on a row goes
 * through selectRow: first tableViewShouldSelectRow makes the three other pages on the first
 * switch and shows the row's page, then tableViewSelectionDidChange moves selectIndex and
 * repaints. A private delegate draws every row from selectIndex, array and imageArray, so the
 * view's own selection is never used. The connection label follows ConnectionState's signal for as
 * long as the label exists.
 */
#include "app/MainViewController.h"

#include "api/ConnectionState.h"
#include "app/MainSplitViewController.h"
#include "app/TitleBarButtons.h"
#include "widgets/Artwork.h"
#include "widgets/BaseTableView.h"
#include "widgets/ColorView.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/ImageTint.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Layout in pixels. Text starts 12 pixels past the icon's right edge: 26 + 20 + 12 = 58.
constexpr int kTitleAreaHeight = 48;
constexpr int kRowHeight = 44;
constexpr int kIconSize = 20;
constexpr int kIconLeft = 26;
constexpr int kTextLeft = 58;
constexpr int kBottomPanelHeight = 64;

// The bottom panel's own background, a shade apart from the side bar.
const DynamicColor& bottomPanelColor() {
    // Built on the first call and shared by every caller after that.
    static const DynamicColor color(QStringLiteral("TRVKLeftPanel"), 235, 30, 31);
    return color;
}

// Draws an entry: the selected one on the highlight with a white icon and white text, the
// others on the side bar with a highlight-tinted icon and text in the page text colour.
class SideBarCellDelegate final : public QStyledItemDelegate {
public:
    // The side bar becomes the delegate's QObject parent, so the delegate is deleted with it; the
    // const_cast is there only because a parent must be non-const.
    explicit SideBarCellDelegate(const MainViewController* sideBar)
        : QStyledItemDelegate(const_cast<MainViewController*>(sideBar))
        , m_sideBar(sideBar) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        // Rows without an entry in array draw nothing; the same row indexes imageArray, so both
        // lists must keep the same length and order.
        if (row < 0 || row >= m_sideBar->array.size()) {
            return;
        }
        // The highlight comes from selectIndex alone; with selection mode off, the view's
        // selection state never changes what is drawn.
        const bool selected = row == m_sideBar->selectIndex;
        painter->save();
        if (selected) {
            painter->fillRect(option.rect, colors::highlight());
        }
        // The icon is rendered at the device's pixel ratio so it stays sharp on high-density
        // screens while still taking 20 logical pixels.
        const qreal dpr = painter->device()->devicePixelRatioF();
        const QImage icon = tintedImage(namedImage(m_sideBar->imageArray.at(row), {kIconSize, kIconSize}, dpr),
                                        selected ? QColor(Qt::white) : colors::highlight());
        // Centres the icon one pixel lower than exact. For a 44-pixel row whose top is 0, the
        // centre y is 21 and the icon spans 12 to 31.
        const QRect iconRect(option.rect.left() + kIconLeft, option.rect.center().y() - kIconSize / 2 + 1, kIconSize,
                             kIconSize);
        painter->drawImage(iconRect, icon);
        painter->setFont(systemFont(16));
        painter->setPen(selected ? QColor(Qt::white) : colors::pageText().resolve());
        // The text fills the row from x 58 to 4 pixels short of the right edge and is centred
        // vertically.
        const QRect textRect = option.rect.adjusted(kTextLeft, 0, -4, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_sideBar->array.at(row));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every row is the side bar's full width and 44 pixels high, whatever the option or index.
        return {MainSplitViewController::kSideBarWidth, kRowHeight};
    }

private:
    const MainViewController* m_sideBar;
};

} // namespace

QString connectionText(ConnectionState::Reach reach) {
    // Reach::unknown falls through to the checking text, and so would any value outside the three
    // cases.
    switch (reach) {
    case ConnectionState::Reach::connected:
        return QCoreApplication::translate("Frame", "已连接Tarvik数据中心");
    case ConnectionState::Reach::notConnected:
        return QCoreApplication::translate("Frame", "未连接Tarvik数据中心");
    case ConnectionState::Reach::unknown:
        break;
    }
    return QCoreApplication::translate("Frame", "正在连接Tarvik数据中心…");
}

QString versionLabelText(const QString& shortVersion) {
    // Whitespace around the version is dropped first, so " 2.3 " gives "v 2.3"; an empty or blank
    // version gives "v 1.0.0".
    const QString version = shortVersion.trimmed();
    return QStringLiteral("v ") + (version.isEmpty() ? QStringLiteral("1.0.0") : version);
}

MainViewController::MainViewController(MainSplitViewController* splitViewController, Services& services,
                                       PageFactories factories, QWidget* parent)
    : QWidget(parent)
    , array({QCoreApplication::translate("Frame", "硬件检测"), QCoreApplication::translate("Frame", "性能跑分"),
             QCoreApplication::translate("Frame", "系统状态"), QCoreApplication::translate("Frame", "排行榜")})
    , imageArray({QStringLiteral("画板 163 副本 12"), QStringLiteral("画板 163 副本 8"),
                  QStringLiteral("画板 163 副本 9"), QStringLiteral("画板 163 副本 13")})
    , m_splitViewController(splitViewController)
    , m_services(services)
    , m_factories(std::move(factories)) {
    setObjectName(QStringLiteral("MainViewController"));

    // The background is not in the layout. It is lowered beneath the other children, and
    // resizeEvent keeps it covering the whole side bar.
    backgroundView = new ColorView(colors::trvkLeft(), this);
    backgroundView->setObjectName(QStringLiteral("backgroundView"));
    backgroundView->lower();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title-bar buttons sit on the side bar, at the window's top left corner.
    auto* titleArea = new QWidget(this);
    titleArea->setFixedHeight(kTitleAreaHeight);
    // The hover view is a fixed 52 by 12 pixels, so at y 16 it ends 20 pixels above the bottom of
    // the 48-pixel title area.
    m_titleBarButtons = new TitleBarHoverView(titleArea);
    m_titleBarButtons->move(14, 16);
    minitButton = m_titleBarButtons->miniaturizeButton();
    layout->addWidget(titleArea);

    mainTableView = new BaseTableView(this);
    mainTableView->setObjectName(QStringLiteral("mainTableView"));
    mainTableView->setColumnCount(1);
    // Four rows, one for each entry in array.
    mainTableView->setRowCount(numberOfRows());
    mainTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mainTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mainTableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    mainTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The highlight is drawn by the cells from selectIndex; the system one stays off.
    mainTableView->setSelectionMode(QAbstractItemView::NoSelection);
    mainTableView->setItemDelegate(new SideBarCellDelegate(this));
    // Pages switch on press, not on release; presses outside any cell give an invalid index and
    // are ignored.
    connect(mainTableView, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            selectRow(index.row());
        }
    });
    layout->addWidget(mainTableView, 1);

    auto* bottomPanel = new ColorView(bottomPanelColor(), this);
    bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
    bottomPanel->setFixedHeight(kBottomPanelHeight);
    auto* panelLayout = new QVBoxLayout(bottomPanel);
    panelLayout->setContentsMargins(8, 10, 8, 10);
    panelLayout->setSpacing(4);
    // The label says "connected" only while the scoring server answers: the device report and the
    // ranking page tell, whichever asked last.
    m_connectionLabel = new QLabel(connectionText(ConnectionState::instance().reach()), bottomPanel);
    // The label is the connection's context object, so the connection ends when the label is
    // destroyed and the lambda never touches a deleted label.
    connect(&ConnectionState::instance(), &ConnectionState::reachChanged, m_connectionLabel,
            [label = m_connectionLabel](ConnectionState::Reach reach) { label->setText(connectionText(reach)); });
    m_connectionLabel->setObjectName(QStringLiteral("connectionLabel"));
    m_connectionLabel->setFont(systemFont(12));
    m_connectionLabel->setAlignment(Qt::AlignCenter);
    bindDynamicColor(m_connectionLabel, QPalette::WindowText, colors::pageText());
    m_versionLabel = new QLabel(versionLabelText(QCoreApplication::applicationVersion()), bottomPanel);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setFont(systemFont(12));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    // The grey comes from a fixed style sheet, so unlike the connection label it does not follow
    // appearance changes.
    m_versionLabel->setStyleSheet(QStringLiteral("color: rgb(140, 140, 140);"));
    panelLayout->addWidget(m_connectionLabel);
    panelLayout->addWidget(m_versionLabel);
    layout->addWidget(bottomPanel);

    // Start-up selects the first entry without switching pages: the home page is already shown.
    tableViewSelectionDidChange(0);
}

MainViewController::~MainViewController() = default;

int MainViewController::numberOfRows() const {
    return static_cast<int>(array.size());
}

// The first call builds splitItems in row order. Index 0 is the page already in item 1 (the home
// page), and indexes 1 to 3 are new benchmark, system-state and ranking pages, put on the shelf
// until shown. flag keeps each factory from running more than once.
bool MainViewController::tableViewShouldSelectRow(int row) {
    if (!flag) {
        splitItems.append(m_splitViewController->item(1));
        for (const auto& factory : {m_factories.benchmark, m_factories.systemState, m_factories.ranking}) {
            QWidget* page = factory(m_services);
            m_splitViewController->keepPage(page);
            splitItems.append(page);
        }
        flag = true;
    }
    // A row with no page leaves the shown page alone, yet the answer is still true.
    if (row >= 0 && row < splitItems.size()) {
        m_splitViewController->replaceItem(1, splitItems.at(row));
    }
    return true;
}

void MainViewController::tableViewSelectionDidChange(int row) {
    selectIndex = row;
    // The delegate draws the highlight, so only a repaint of the viewport makes it follow
    // selectIndex.
    mainTableView->viewport()->update();
}

void MainViewController::selectRow(int row) {
    // Out-of-range rows are rejected before tableViewShouldSelectRow can run the page factories.
    if (row < 0 || row >= numberOfRows() || !tableViewShouldSelectRow(row)) {
        return;
    }
    if (row != selectIndex) {
        tableViewSelectionDidChange(row);
    } else {
        // Choosing the row already selected only repaints; selectIndex stays as it is.
        mainTableView->viewport()->update();
    }
}

bool MainViewController::mouseInside() const {
    return m_titleBarButtons->mouseInside();
}

void MainViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the unlaid-out background the same size as the side bar.
    backgroundView->setGeometry(rect());
}

} // namespace tarvik
