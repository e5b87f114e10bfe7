#include "state/ui/SystemStateViewController.h"

#include "smc/FanTool.h"
#include "state/StateLines.h"
#include "state/ui/PanelParts.h"
#include "state/ui/SystemStateInfoView.h"
#include "state/ui/SystemStateSmcView.h"
#include "state/ui/SystemStateTemperatureView.h"
#include "state/ui/SystemStateTextFieldCell.h"
#include "usage/MyCpuUsage.h"
#include "widgets/Artwork.h"
#include "widgets/BaseTableView.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/TopScrollView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarvik {

namespace {

constexpr int kTabBarHeight = 54;
constexpr int kTabWidth = 76;
constexpr int kPanelHeight = 196;
constexpr int kValueColumnWidth = 150;

const char* const kCellIdentifiers[] = {
    "SystemStateSectionOne",  "SystemStateSectionTwo",  "SystemStateSectionThree",
    "SystemStateSectionFour", "SystemStateSectionFive",
};

void tint(QPushButton* button, const QColor& color) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

// The platform's standard text colour, as the application palette has it now.
QColor standardTextColor() {
    return QPalette().color(QPalette::ButtonText);
}

SystemStateTextFieldCell* makeCellText(QWidget* parent) {
    auto* text = new SystemStateTextFieldCell(parent);
    text->setFont(systemFont(14));
    bindDynamicColor(text, QPalette::WindowText, colors::pageText());
    return text;
}

} // namespace

QColor SystemStateViewController::selectionColor() {
    return QColor::fromRgbF(0.14901960784313725f, 0.5686274509803921f, 1.0f, 1.0f);
}

SystemStateViewController::SystemStateViewController(Services& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_model([&services] {
        SystemStateSources sources;
        const QString bundle = services.bundlePath;
        sources.fanTool = [bundle] { return fanToolReadings(bundle); };
        sources.memoryInfo = services.memoryInfo.get();
        sources.fileSystemInfo = services.fileSystemInfo.get();
        sources.documentsPath = services.documentsPath;
        return sources;
    }()) {
    setObjectName(QStringLiteral("SystemStateViewController"));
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
    column->addWidget(makeTableArea(QStringLiteral("cpu"), &cpuTableView), 1);
    cpuScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("gpu"), &gpuTableView), 1);
    gpuScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("hdd"), &hddTableView), 1);
    hddScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("mem"), &memTableView), 1);
    memScrollView = column->itemAt(column->count() - 1)->widget();
    column->addWidget(makeTableArea(QStringLiteral("smc"), &smcTableView), 1);
    smcScrollView = column->itemAt(column->count() - 1)->widget();

    // The overview first; the tables wait behind their tabs.
    for (QWidget* area : {cpuScrollView, gpuScrollView, hddScrollView, memScrollView, smcScrollView}) {
        area->hide();
    }
    scrollView->show();

    m_selectedButton = allStateBtn;
    tintTabs();
    // The standard text colour changes with the theme; the selection colour does not.
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, this,
            &SystemStateViewController::tintTabs);
    lineView->move(linePositionUnder(allStateBtn));

    // Every table reads its rows from this page.
    for (QTableWidget* table : {static_cast<QTableWidget*>(cpuTableView), static_cast<QTableWidget*>(gpuTableView),
                                static_cast<QTableWidget*>(hddTableView), static_cast<QTableWidget*>(memTableView),
                                static_cast<QTableWidget*>(smcTableView)}) {
        reloadData(table);
    }

    // Members, but also children, so that the page's timers are found with the rest of it.
    timer.setParent(this);
    m_firstTick.setParent(this);
    timer.setInterval(kTickMilliseconds);
    connect(&timer, &QTimer::timeout, this, &SystemStateViewController::tick);
    m_firstTick.setSingleShot(true);
    m_firstTick.setInterval(0);
    connect(&m_firstTick, &QTimer::timeout, this, &SystemStateViewController::tick);

    if (m_services.processorTicks) {
        m_cpuUsage = new MyCpuUsage(*m_services.processorTicks, this);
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
    const std::pair<QPushButton**, QString> tabs[] = {
        {&allStateBtn, QStringLiteral("总览")}, {&cpuStateBtn, QStringLiteral("CPU")},
        {&gpuStateBtn, QStringLiteral("显卡")}, {&hddStateBtn, QStringLiteral("硬盘")},
        {&memStateBtn, QStringLiteral("内存")}, {&smcStateBtn, QStringLiteral("风扇")},
    };
    const QString names[] = {QStringLiteral("allStateBtn"), QStringLiteral("cpuStateBtn"),
                             QStringLiteral("gpuStateBtn"), QStringLiteral("hddStateBtn"),
                             QStringLiteral("memStateBtn"), QStringLiteral("smcStateBtn")};
    int index = 0;
    for (const auto& [field, title] : tabs) {
        auto* button = new QPushButton(title, m_tabBar);
        button->setObjectName(names[index++]);
        button->setFlat(true);
        button->setFont(systemFont(14));
        button->setFixedSize(kTabWidth, kTabBarHeight - 14);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        *field = button;
    }
    row->addStretch(1);
    connect(allStateBtn, &QPushButton::clicked, this, &SystemStateViewController::allStateBtnClick);
    connect(cpuStateBtn, &QPushButton::clicked, this, &SystemStateViewController::cpuStateBtnClick);
    connect(gpuStateBtn, &QPushButton::clicked, this, &SystemStateViewController::gpuStateBtnClick);
    connect(hddStateBtn, &QPushButton::clicked, this, &SystemStateViewController::hddStateBtnClick);
    connect(memStateBtn, &QPushButton::clicked, this, &SystemStateViewController::memStateBtnClick);
    connect(smcStateBtn, &QPushButton::clicked, this, &SystemStateViewController::smcStateBtnClick);

    lineView = new QWidget(m_tabBar);
    lineView->setObjectName(QStringLiteral("lineView"));
    lineView->setFixedSize(kLineSize);
    lineView->setAutoFillBackground(true);
    QPalette palette = lineView->palette();
    palette.setColor(QPalette::Window, selectionColor());
    lineView->setPalette(palette);
    m_lineAnimation = new QPropertyAnimation(lineView, "pos", this);
    m_lineAnimation->setDuration(kLineAnimationMilliseconds);
    m_lineAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    return m_tabBar;
}

QWidget* SystemStateViewController::makeOverview() {
    scrollView = new TopScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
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
        view->setFixedHeight(kPanelHeight);
        panels->addWidget(view);
    }
    panels->addStretch(1);
    scrollView->setWidget(backView);
    return scrollView;
}

QWidget* SystemStateViewController::makeTableArea(const QString& name, BaseTableView** tableView) {
    auto* area = new QWidget(this);
    area->setObjectName(name + QStringLiteral("ScrollView"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(panel::kMargin, 12, panel::kMargin, 0);
    auto* table = new BaseTableView(area);
    table->setObjectName(name + QStringLiteral("TableView"));
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("当前"), QStringLiteral("最低"),
                                      QStringLiteral("最高"), QStringLiteral("中间值")});
    QHeaderView* header = table->horizontalHeader();
    header->show();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setFixedHeight(32);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, kValueColumnWidth);
    }
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(table);
    // Shown while the table has no rows: the machine gave no reading for it.
    const bool fans = name == QStringLiteral("smc");
    QLabel* empty = panel::makeLabel(fans ? QStringLiteral("未找到风扇：本机没有提供转速读数。")
                                          : QStringLiteral("未找到温度传感器：本机没有提供这一组温度读数。"),
                                     13, area);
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
        timer.stop();
        m_firstTick.stop();
        if (m_cpuUsage != nullptr) {
            m_cpuUsage->pause();
        }
    }
}

void SystemStateViewController::viewDidAppear() {
    SMCKit::openOrExit(m_services.openSMCDriver);
    if (m_cpuUsage != nullptr) {
        m_cpuUsage->resume();
    }
    // One timer serves every appearance: restarting it replaces the previous stream, and the first
    // tick of this appearance is due at once (several appearances before it runs share it).
    timer.start();
    m_firstTick.start();
    scrollView->scrollToTop();
    lineView->move(linePositionUnder(m_selectedButton));
}

void SystemStateViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_lineAnimation->state() != QAbstractAnimation::Running) {
        lineView->move(linePositionUnder(m_selectedButton));
    }
}

void SystemStateViewController::tick() {
    const SystemStateTickOutcome outcome = m_model.tick();
    tempView->setTileTexts(m_model.tiles);
    if (outcome.completed()) {
        tempView->setStateLine(temperatureStateLine(m_model));
        smcInfoView->updateFans(outcome.fans, m_model);
        if (outcome.memoryFraction) {
            systemInfoView->updateMemoryUsage(*outcome.memoryFraction);
        }
        if (outcome.diskFraction) {
            systemInfoView->updateDiskUsage(*outcome.diskFraction);
        }
        reloadData(cpuTableView);
        reloadData(gpuTableView);
        reloadData(hddTableView);
        reloadData(memTableView);
        reloadData(smcTableView);
    }
    emit tickFinished(outcome.completed());
}

// Tabs ----------------------------------------------------------------------------------------

QPoint SystemStateViewController::linePositionUnder(const QPushButton* button) const {
    if (QLayout* layout = m_tabBar->layout()) {
        layout->activate();
    }
    const QRect frame = button->geometry();
    return QPoint(frame.center().x() + 1 - kLineSize.width() / 2, frame.bottom() + 3);
}

void SystemStateViewController::selectTab(QPushButton* button, QWidget* area) {
    for (QWidget* candidate : {static_cast<QWidget*>(scrollView), cpuScrollView, gpuScrollView, hddScrollView,
                               memScrollView, smcScrollView}) {
        candidate->setVisible(candidate == area);
    }
    m_selectedButton = button;
    tintTabs();
    m_lineAnimation->stop();
    m_lineAnimation->setStartValue(lineView->pos());
    m_lineAnimation->setEndValue(linePositionUnder(button));
    m_lineAnimation->start();
}

void SystemStateViewController::tintTabs() {
    for (QPushButton* button : {allStateBtn, cpuStateBtn, gpuStateBtn, hddStateBtn, memStateBtn, smcStateBtn}) {
        tint(button, standardTextColor());
    }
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

SystemStateViewController::TableSpec SystemStateViewController::tableSpec(const QTableWidget* tableView) const {
    const QString celsius = QStringLiteral(" ℃");
    if (tableView == cpuTableView) {
        return {&m_model.cpu, QStringLiteral("core温度"), celsius};
    }
    if (tableView == gpuTableView) {
        return {&m_model.gpu, QStringLiteral("显卡温度"), celsius};
    }
    if (tableView == hddTableView) {
        return {&m_model.hdd, QStringLiteral("硬盘温度"), celsius};
    }
    if (tableView == memTableView) {
        return {&m_model.mem, QStringLiteral("CPU+表面温度"), celsius};
    }
    if (tableView == smcTableView) {
        return {&m_model.smc, QStringLiteral("风扇"), QStringLiteral(" 转/分")};
    }
    return {nullptr, QString(), QString()};
}

// A table lists only the rows whose sensor was read: a sensor the machine does not have is no row
// of zeros. Row `row` of the view is the row-th read row of the group.
int SystemStateViewController::numberOfRowsInTableView(const QTableWidget* tableView) const {
    const TableSpec table = tableSpec(tableView);
    return table.group != nullptr ? static_cast<int>(table.group->readRows().size()) : 0;
}

int SystemStateViewController::tableViewHeightOfRow(const QTableWidget*, int) const {
    return kRowHeight;
}

QWidget* SystemStateViewController::tableViewViewForTableColumn(QTableWidget* tableView, int column, int row) const {
    const TableSpec table = tableSpec(tableView);
    const QList<int> readRows = table.group != nullptr ? table.group->readRows() : QList<int>();
    if (column < 0 || column >= 5 || row < 0 || row >= readRows.size()) {
        return nullptr;
    }
    const int source = readRows.at(row);
    const QString identifier = QString::fromLatin1(kCellIdentifiers[column]);
    // A cell already made for this place is reused, as a table view reuses its cell views.
    QWidget* cell = tableView->cellWidget(row, column);
    if (cell == nullptr || cell->objectName() != identifier) {
        if (column == 0) {
            cell = new QWidget;
            auto* layout = new QHBoxLayout(cell);
            layout->setContentsMargins(16, 0, 8, 0);
            layout->setSpacing(10);
            auto* icon = new QLabel(cell);
            icon->setFixedSize(20, 20);
            icon->setPixmap(namedPixmap(table.iconName, QSize(20, 20), tableView->devicePixelRatioF()));
            layout->addWidget(icon);
            layout->addWidget(makeCellText(cell), 1);
        } else {
            cell = makeCellText(nullptr);
            static_cast<SystemStateTextFieldCell*>(cell)->setAlignment(Qt::AlignHCenter);
        }
        cell->setObjectName(identifier);
    }
    const auto i = static_cast<std::size_t>(source);
    QString text;
    switch (column) {
    case 0:
        text = table.group->typeArray.at(source);
        break;
    case 1:
        text = QString::number(table.group->currentTempArray[i]) + table.unit;
        break;
    case 2:
        text = QString::number(table.group->minTempArray[i]) + table.unit;
        break;
    case 3:
        text = QString::number(table.group->maxTempArray[i]) + table.unit;
        break;
    default:
        text = QString::number(table.group->avgTempArray[i]) + table.unit;
        break;
    }
    auto* field =
        column == 0 ? cell->findChild<SystemStateTextFieldCell*>() : static_cast<SystemStateTextFieldCell*>(cell);
    field->setText(text);
    return cell;
}

void SystemStateViewController::reloadData(QTableWidget* tableView) {
    const int rows = numberOfRowsInTableView(tableView);
    tableView->setRowCount(rows);
    if (auto* empty = tableView->parentWidget()->findChild<QLabel*>(QStringLiteral("emptyTableLabel"))) {
        empty->setVisible(rows == 0);
        tableView->setVisible(rows > 0);
    }
    for (int row = 0; row < rows; ++row) {
        tableView->setRowHeight(row, tableViewHeightOfRow(tableView, row));
        for (int column = 0; column < 5; ++column) {
            QWidget* cell = tableViewViewForTableColumn(tableView, column, row);
            if (tableView->cellWidget(row, column) != cell) {
                tableView->setCellWidget(row, column, cell);
            }
        }
    }
}

} // namespace tarvik
