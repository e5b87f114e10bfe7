/*
 * Hosts the system state page: a tab bar with a sliding underline, an overview of three panels,
 * five sensor tables and, when a monitor service exists, a history view. Only the selected area is
 * visible. A repeating timer and a zero-delay one-shot timer both call tick, which has the model
 * read again and passes the results to the panels and tables. Ticking and processor sampling run
 * only between a non-spontaneous show and the next non-spontaneous hide. reloadData refreshes each
 * table from its model group and shows a notice instead while a group has no read rows.
 */
#include "state/ui/SystemStateViewController.h"

#include "monitor/ui/HistoryView.h"

#include "smc/FanTool.h"
#include "state/StateLines.h"
#include "state/TemperatureTableModel.h"
#include "state/ui/PanelParts.h"
#include "state/ui/SystemStateInfoView.h"
#include "state/ui/SystemStateSmcView.h"
#include "state/ui/SystemStateTableDelegate.h"
#include "state/ui/SystemStateTemperatureView.h"
#include "state/ui/SystemStateTextFieldCell.h"
#include "usage/MyCpuUsage.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/TopScrollView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

namespace tarvik {

namespace {

constexpr int kTabBarHeight = 54;
constexpr int kTabWidth = 76;
constexpr int kPanelHeight = 196;
constexpr int kValueColumnWidth = 150;

// Only the button's text role is changed; the other palette roles stay as inherited.
void tint(QPushButton* button, const QColor& color) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

// The platform's standard text colour, as the application palette has it now.
QColor standardTextColor() {
    // A default QPalette copies the application palette, so each call reflects the current theme.
    return QPalette().color(QPalette::ButtonText);
}

} // namespace

QColor SystemStateViewController::selectionColor() {
    // A fixed colour used for the selected tab's text and for the underline.
    return QColor::fromRgbF(0.14901960784313725f, 0.5686274509803921f, 1.0f, 1.0f);
}

SystemStateViewController::SystemStateViewController(Services& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_model([&services] {
        SystemStateSources sources;
        const QString bundle = services.bundlePath;
        // The closure holds its own copy of the bundle path.
        sources.fanTool = [bundle] { return fanToolReadings(bundle); };
        // The model is given non-owning pointers, so these objects must live at least as long as
        // the model.
        sources.memoryInfo = services.memoryInfo.get();
        sources.fileSystemInfo = services.fileSystemInfo.get();
        sources.documentsPath = services.documentsPath;
        return sources;
    }()) {
    setObjectName(QStringLiteral("SystemStateViewController"));
    // The page is built inside the constructor, so every member pointer below is set once
    // construction returns.
    viewDidLoad();
}

SystemStateViewController::~SystemStateViewController() = default;

void SystemStateViewController::viewDidLoad() {
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTabBar());
    column->addWidget(panel::makeSeparator(this));
    column->addWidget(makeOverview(), 1);
    const QString celsius = QStringLiteral(" ℃");
    column->addWidget(makeTableArea(QStringLiteral("cpu"), QStringLiteral("core温度"), celsius, &cpuTableView), 1);
    // The area just added is the last item in the column. It is kept so that selectTab can show or
    // hide it.
    cpuScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("gpu"), QStringLiteral("显卡温度"), celsius, &gpuTableView), 1);
    gpuScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("hdd"), QStringLiteral("硬盘温度"), celsius, &hddTableView), 1);
    hddScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("mem"), QStringLiteral("CPU+表面温度"), celsius, &memTableView), 1);
    memScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("smc"), QStringLiteral("风扇"),
                                    QCoreApplication::translate("State", " 转/分"), &smcTableView),
                      1);
    smcScrollView = column->itemAt(column->count() - 1)->widget();
    // Without a monitor there is no history view, and historyView stays null. selectTab and the
    // history tab code check for that.
    if (m_services.monitor != nullptr) {
        historyView = new HistoryView(*m_services.monitor, this);
        column->addWidget(historyView, 1);
    }

    // The overview first; the tables and the history wait behind their tabs.
    for (QWidget* area : {cpuScrollView, gpuScrollView, hddScrollView, memScrollView, smcScrollView}) {
        area->hide();
    }
    if (historyView != nullptr) {
        historyView->hide();
    }
    scrollView->show();

    // m_selectedButton must be set before tintTabs, which tints it without a null check.
    m_selectedButton = allStateBtn;
    tintTabs();
    // The standard text colour changes with the theme; the selection colour does not.
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, this,
            &SystemStateViewController::tintTabs);
    // The line is placed without animation, under the overview tab.
    lineView->move(linePositionUnder(allStateBtn));

    // Every table shows its group's rows from the start.
    reloadData();

    // Members, but also children, so that the page's timers are found with the rest of it.
    timer.setParent(this);
    m_firstTick.setParent(this);
    // The repeating timer sets the rhythm of ticks. The zero-interval one-shot timer gives each
    // appearance a tick as soon as the event loop runs.
    timer.setInterval(kTickMilliseconds);
    connect(&timer, &QTimer::timeout, this, &SystemStateViewController::tick);
    m_firstTick.setSingleShot(true);
    m_firstTick.setInterval(0);
    connect(&m_firstTick, &QTimer::timeout, this, &SystemStateViewController::tick);

    if (m_services.processorTicks) {
        m_cpuUsage = new MyCpuUsage(*m_services.processorTicks, this);
        // A QPointer guards the callback, so samples that arrive after the info panel is destroyed
        // are dropped rather than reaching a deleted widget.
        QPointer<SystemStateInfoView> info = systemInfoView;
        m_cpuUsage->cpuUseRefreshBlock = [info](float fraction) {
            if (info) {
                info->updateCpuUsage(fraction);
            }
        };
        // It samples while the page is shown.
        m_cpuUsage->pause();
    }
}

QWidget* SystemStateViewController::makeTabBar() {
    m_tabBar = new QWidget(this);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setFixedHeight(kTabBarHeight);
    auto* row = new QHBoxLayout(m_tabBar);
    row->setContentsMargins(panel::kMargin, 0, panel::kMargin, 0);
    row->setSpacing(8);
    // Each tab writes its new button through field into the member it points at, and the connects
    // below rely on those members.
    struct Tab {
        QPushButton** field;
        QString title;
        const char* name;
    };
    std::vector<Tab> tabs = {
        {&allStateBtn, QCoreApplication::translate("State", "总览"), "allStateBtn"},
        {&cpuStateBtn, QStringLiteral("CPU"), "cpuStateBtn"},
        {&gpuStateBtn, QCoreApplication::translate("State", "显卡"), "gpuStateBtn"},
        {&hddStateBtn, QCoreApplication::translate("State", "硬盘"), "hddStateBtn"},
        {&memStateBtn, QCoreApplication::translate("State", "内存"), "memStateBtn"},
        {&smcStateBtn, QCoreApplication::translate("State", "风扇"), "smcStateBtn"},
    };
    if (m_services.monitor != nullptr) {
        // The history tab is added last and only with a monitor; otherwise historyStateBtn stays
        // null.
        tabs.push_back({&historyStateBtn, QCoreApplication::translate("State", "历史"), "historyStateBtn"});
    }
    for (const Tab& tab : tabs) {
        auto* button = new QPushButton(tab.title, m_tabBar);
        button->setObjectName(QLatin1String(tab.name));
        button->setFlat(true);
        button->setFont(systemFont(14));
        // Buttons are 40 points high, 14 less than the 54-point bar.
        button->setFixedSize(kTabWidth, kTabBarHeight - 14);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        *tab.field = button;
    }
    row->addStretch(1);
    connect(allStateBtn, &QPushButton::clicked, this, &SystemStateViewController::allStateBtnClick);
    connect(cpuStateBtn, &QPushButton::clicked, this, &SystemStateViewController::cpuStateBtnClick);
    connect(gpuStateBtn, &QPushButton::clicked, this, &SystemStateViewController::gpuStateBtnClick);
    connect(hddStateBtn, &QPushButton::clicked, this, &SystemStateViewController::hddStateBtnClick);
    connect(memStateBtn, &QPushButton::clicked, this, &SystemStateViewController::memStateBtnClick);
    connect(smcStateBtn, &QPushButton::clicked, this, &SystemStateViewController::smcStateBtnClick);
    if (historyStateBtn != nullptr) {
        connect(historyStateBtn, &QPushButton::clicked, this, &SystemStateViewController::historyStateBtnClick);
    }

    // The underline is a child of the tab bar but is not in its layout, so it is placed by hand
    // and can slide freely.
    lineView = new QWidget(m_tabBar);
    lineView->setObjectName(QStringLiteral("lineView"));
    lineView->setFixedSize(kLineSize);
    lineView->setAutoFillBackground(true);
    QPalette palette = lineView->palette();
    palette.setColor(QPalette::Window, selectionColor());
    lineView->setPalette(palette);
    // The animation drives the line's pos property. selectTab sets its start and end values on
    // each switch.
    m_lineAnimation = new QPropertyAnimation(lineView, "pos", this);
    m_lineAnimation->setDuration(kLineAnimationMilliseconds);
    m_lineAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    return m_tabBar;
}

QWidget* SystemStateViewController::makeOverview() {
    scrollView = new TopScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    // backView has no parent until setWidget hands it to the scroll view.
    backView = new QWidget;
    backView->setObjectName(QStringLiteral("backView"));
    backView->setAutoFillBackground(false);
    auto* panels = new QVBoxLayout(backView);
    panels->setContentsMargins(0, 4, 0, 0);
    panels->setSpacing(0);
    tempView = new SystemStateTemperatureView(backView);
    systemInfoView = new SystemStateInfoView(backView);
    smcInfoView = new SystemStateSmcView(backView);
    for (QWidget* view :
         {static_cast<QWidget*>(tempView), static_cast<QWidget*>(systemInfoView), static_cast<QWidget*>(smcInfoView)}) {
        // The three panels are 196 points high each, and the stretch below them takes any spare
        // height.
        view->setFixedHeight(kPanelHeight);
        panels->addWidget(view);
    }
    panels->addStretch(1);
    scrollView->setWidget(backView);
    return scrollView;
}

QWidget* SystemStateViewController::makeTableArea(const QString& name, const QString& iconName, const QString& unit,
                                                  QTableView** tableView) {
    auto* area = new QWidget(this);
    area->setObjectName(name + QStringLiteral("ScrollView"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(panel::kMargin, 12, panel::kMargin, 0);
    // A plain table as the pages have it: no frame, no grid, not editable, no focus frame,
    // transparent so the page background shows.
    auto* table = new QTableView(area);
    table->setObjectName(name + QStringLiteral("TableView"));
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAttribute(Qt::WA_MacShowFocusRect, false);
    table->viewport()->setAutoFillBackground(false);
    table->setAutoFillBackground(false);
    // The model is the table's child and goes with it. tableModel finds it again by casting the
    // table's model.
    auto* model = new TemperatureTableModel(unit, table);
    model->setObjectName(name + QStringLiteral("TableModel"));
    table->setModel(model);
    table->setItemDelegate(new SystemStateTableDelegate(iconName, table));
    QHeaderView* header = table->horizontalHeader();
    header->show();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setFixedHeight(32);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 stretches to take whatever width the fixed 150-point value columns leave.
    for (int column = 1; column < TemperatureTableModel::kColumnCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, kValueColumnWidth);
    }
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The delegate paints with the page text colour of the moment.
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, table->viewport(),
            qOverload<>(&QWidget::update));
    layout->addWidget(table);
    // Shown while the table has no rows: the machine gave no reading for it.
    const bool fans = name == QStringLiteral("smc");
    QLabel* empty =
        panel::makeLabel(fans ? QCoreApplication::translate("State", "未找到风扇：本机没有提供转速读数。")
                              : QCoreApplication::translate("State", "未找到温度传感器：本机没有提供这一组温度读数。"),
                         13, area);
    // showStatistics finds the notice by this object name in the table's parent. Renaming it would
    // stop the switch between table and notice.
    empty->setObjectName(QStringLiteral("emptyTableLabel"));
    empty->setAlignment(Qt::AlignCenter);
    bindDynamicColor(empty, QPalette::WindowText, colors::pageText());
    layout->addWidget(empty);
    layout->addStretch(1);
    *tableView = table;
    return area;
}

void SystemStateViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock shows its contents again; that is no new appearance.
    if (!event->spontaneous()) {
        viewDidAppear();
    }
}

void SystemStateViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden page costs nothing: no tick, no sampling, until it is shown again.
    if (!event->spontaneous()) {
        // Both timers stop here, so a pending first tick does not run once the page is hidden.
        timer.stop();
        m_firstTick.stop();
        if (m_cpuUsage != nullptr) {
            m_cpuUsage->pause();
        }
    }
}

void SystemStateViewController::viewDidAppear() {
    // The SMC driver call is made on every appearance, before sampling and ticking start.
    SMCKit::openOrExit(m_services.openSMCDriver);
    if (m_cpuUsage != nullptr) {
        m_cpuUsage->resume();
    }
    // One timer serves every appearance: restarting it replaces the previous stream, and the first
    // tick of this appearance is due at once (several appearances before it runs share it).
    timer.start();
    m_firstTick.start();
    // Each appearance scrolls the overview back to its top and puts the line directly under the
    // selected tab.
    scrollView->scrollToTop();
    lineView->move(linePositionUnder(m_selectedButton));
}

void SystemStateViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // While the line slides, a resize leaves it alone. At any other time the line is snapped under
    // the selected tab.
    if (m_lineAnimation->state() != QAbstractAnimation::Running) {
        lineView->move(linePositionUnder(m_selectedButton));
    }
}

void SystemStateViewController::tick() {
    const SystemStateTickOutcome outcome = m_model.tick();
    // The tiles are updated after every tick, completed or not. Everything else is updated only
    // after a completed tick.
    tempView->setTileTexts(m_model.tiles);
    if (outcome.completed()) {
        tempView->setStateLine(temperatureStateLine(m_model));
        smcInfoView->updateFans(outcome.fans, m_model);
        // A missing memory or disk fraction leaves that bar and its label as they were.
        if (outcome.memoryFraction) {
            systemInfoView->updateMemoryUsage(*outcome.memoryFraction);
        }
        if (outcome.diskFraction) {
            systemInfoView->updateDiskUsage(*outcome.diskFraction);
        }
        reloadData();
    }
    // Listeners learn whether this tick completed.
    emit tickFinished(outcome.completed());
}

// Tabs ----------------------------------------------------------------------------------------

QPoint SystemStateViewController::linePositionUnder(const QPushButton* button) const {
    if (QLayout* layout = m_tabBar->layout()) {
        // Activating the layout first gives the button its current geometry, even before the first
        // layout pass has run.
        layout->activate();
    }
    const QRect frame = button->geometry();
    // Example: a button spanning x 10 to 85 has centre x 47, so the line's left edge is 48 minus
    // half the line's width. The line sits 3 points below the button's bottom.
    return QPoint(frame.center().x() + 1 - kLineSize.width() / 2, frame.bottom() + 3);
}

void SystemStateViewController::selectTab(QPushButton* button, QWidget* area) {
    for (QWidget* candidate : {static_cast<QWidget*>(scrollView), cpuScrollView, gpuScrollView, hddScrollView,
                               memScrollView, smcScrollView, static_cast<QWidget*>(historyView)}) {
        if (candidate != nullptr) {
            // Only area stays visible afterwards. Null entries, such as a history view that was
            // never made, are skipped.
            candidate->setVisible(candidate == area);
        }
    }
    m_selectedButton = button;
    tintTabs();
    // Stopping first lets a new click take over from a slide already under way, starting from
    // wherever the line is now.
    m_lineAnimation->stop();
    m_lineAnimation->setStartValue(lineView->pos());
    m_lineAnimation->setEndValue(linePositionUnder(button));
    m_lineAnimation->start();
}

void SystemStateViewController::tintTabs() {
    for (QPushButton* button :
         {allStateBtn, cpuStateBtn, gpuStateBtn, hddStateBtn, memStateBtn, smcStateBtn, historyStateBtn}) {
        if (button != nullptr) {
            tint(button, standardTextColor());
        }
    }
    // The selected tab is tinted last, over the standard colour given to every tab.
    tint(m_selectedButton, selectionColor());
}

void SystemStateViewController::allStateBtnClick() {
    selectTab(allStateBtn, scrollView);
}

void SystemStateViewController::cpuStateBtnClick() {
    selectTab(cpuStateBtn, cpuScrollView);
}

void SystemStateViewController::gpuStateBtnClick() {
    selectTab(gpuStateBtn, gpuScrollView);
}

void SystemStateViewController::historyStateBtnClick() {
    if (historyStateBtn != nullptr) {
        selectTab(historyStateBtn, historyView);
    }
}

void SystemStateViewController::hddStateBtnClick() {
    selectTab(hddStateBtn, hddScrollView);
}

void SystemStateViewController::memStateBtnClick() {
    selectTab(memStateBtn, memScrollView);
}

void SystemStateViewController::smcStateBtnClick() {
    selectTab(smcStateBtn, smcScrollView);
}

// Tables --------------------------------------------------------------------------------------

TemperatureTableModel* SystemStateViewController::tableModel(const QTableView* tableView) const {
    // Returns null for a missing table or for a model of another type.
    return tableView != nullptr ? qobject_cast<TemperatureTableModel*>(tableView->model()) : nullptr;
}

namespace {

// A table lists only the rows whose sensor was read: a sensor the machine does not have is no row
// of zeros.
TemperatureStatistics readRowsOf(const TemperatureStatistics& group) {
    TemperatureStatistics shown;
    // readRows gives the indices of the sensors that were read. Only those rows are copied, with
    // their type and four values.
    for (const int row : group.readRows()) {
        const auto i = static_cast<std::size_t>(row);
        shown.append(group.typeArray.at(row), group.currentTempArray[i], group.minTempArray[i], group.maxTempArray[i],
                     group.avgTempArray[i]);
    }
    return shown;
}

// Shows the model's rows, or, while it has none, the notice that the machine gave no reading.
void showStatistics(QTableView* tableView, TemperatureTableModel* model, const TemperatureStatistics& group) {
    model->setStatistics(readRowsOf(group));
    const bool empty = model->rowCount() == 0;
    // If no notice label is found, the table and the notice keep their current visibility.
    if (auto* notice = tableView->parentWidget()->findChild<QLabel*>(QStringLiteral("emptyTableLabel"))) {
        notice->setVisible(empty);
        tableView->setVisible(!empty);
    }
}

} // namespace

// Every table is rebuilt from its model group in one pass, whether or not its area is visible.
void SystemStateViewController::reloadData() {
    showStatistics(cpuTableView, tableModel(cpuTableView), m_model.cpu);
    showStatistics(gpuTableView, tableModel(gpuTableView), m_model.gpu);
    showStatistics(hddTableView, tableModel(hddTableView), m_model.hdd);
    showStatistics(memTableView, tableModel(memTableView), m_model.mem);
    showStatistics(smcTableView, tableModel(smcTableView), m_model.smc);
}

} // namespace tarvik
