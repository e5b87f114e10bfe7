#include "overview/ui/MainHomeViewController.h"

#include "api/ConnectionState.h"
#include "overview/ComponentDetail.h"
#include "overview/DeviceReport.h"
#include "overview/ui/ComponentDetailView.h"
#include "overview/ui/MainHomeTableViewCellView.h"
#include "overview/ui/UseBarView.h"
#include "platform/Services.h"
#include "smc/SMCKit.h"
#include "usage/MyCpuUsage.h"
#include "util/Logging.h"
#include "util/UserDefaults.h"
#include "widgets/BaseTableView.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/StrokeWithDashedLineView.h"
#include "widgets/TopScrollView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

namespace tarvik {

namespace {

constexpr int kUseBarHeight = 8;

// Secondary text: the system version line and the captions of the live block.
const DynamicColor& secondaryTextColor() {
    static const DynamicColor color(QStringLiteral("TRVKSecondaryText"), 128, 160, 164);
    return color;
}

QLabel* makeLabel(const QString& objectName, const QString& text, const QFont& font, const DynamicColor& color,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    bindDynamicColor(label, QPalette::WindowText, color);
    return label;
}

} // namespace

MainHomeViewController::MainHomeViewController(Services& services, QWidget* parent)
    : ColorView(colors::trvkRight(), parent)
    , m_services(services)
    , m_defaults(services.defaults != nullptr ? *services.defaults : UserDefaults::standard()) {
    setObjectName(QStringLiteral("MainHomeViewController"));
    m_refreshSources.memoryInfo = services.memoryInfo.get();
    m_refreshSources.fileSystemInfo = services.fileSystemInfo.get();
    m_refreshSources.documentsPath = services.documentsPath;
    m_refreshSources.fanTool = [bundle = services.bundlePath] { return fanToolReadings(bundle); };

    // 1. The fan tool once, its answer unused; then the page and its table (2).
    fanToolReadings(services.bundlePath);
    buildInterface();

    // 3. Model and system version. Identification runs once here, with every component name
    // stored for the reports.
    m_overview = loadHardwareOverview(*services.hardwareInfo, services.bundlePath, m_defaults);
    const HardwareOverview& overview = m_overview;
    macNameTextField->setText(orAbsent(overview.machineModel));
    macOSVersionTextField->setText(orAbsent(overview.osVersion));

    // 4. The processor sampler.
    m_cpuUsage = new MyCpuUsage(*services.processorTicks, this);
    m_cpuUsage->cpuUseRefreshBlock = [this](float fraction) { cpuUseDidRefresh(fraction); };
    // It samples while the page is shown (at once, when the window opens on this page).
    m_cpuUsage->pause();

    // 5. Processor, board and graphics rows; the memory, display and disk rows follow at 8.
    const QList<HardwareRow> rows = hardwareRows(overview);
    const qsizetype firstLaterRow = 2 + overview.graphicsNames.size();
    appendRows(rows.mid(0, firstLaterRow));

    // 6. The SMC: without it the application cannot run.
    SMCKit::openOrExit(services.openSMCDriver);

    // 7. The refresh, first at once.
    startRefreshTimer();

    // 8.
    appendRows(rows.mid(firstLaterRow));

    // 9. The device report. Its answer changes no figure; whether one came tells the side bar
    // whether the scoring server can be reached (a refusal is an answer too).
    sendDeviceReport(*services.hardwareInfo, m_defaults, [](const MDRequest::Reply& reply) {
        ConnectionState::instance().report(ConnectionState::Source::deviceReport,
                                           reply.kind != MDRequest::Reply::Kind::failed);
    });
}

MainHomeViewController::~MainHomeViewController() = default;

void MainHomeViewController::buildInterface() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    macNameTextField =
        makeLabel(QStringLiteral("macNameTextField"), QString(), boldSystemFont(22), colors::pageText(), this);
    macOSVersionTextField =
        makeLabel(QStringLiteral("macOSVersionTextField"), QString(), systemFont(13), secondaryTextColor(), this);
    titles->addWidget(macNameTextField);
    titles->addWidget(macOSVersionTextField);
    header->addLayout(titles, 1);
    // The page gives the scan button no action, so it is not offered to the user.
    scanBtn = new QPushButton(this);
    scanBtn->setObjectName(QStringLiteral("scanBtn"));
    scanBtn->hide();
    header->addWidget(scanBtn, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addSpacing(18);

    auto* body = new QHBoxLayout;
    body->setSpacing(20);
    scrollView = new TopScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setFixedWidth(kTableWidth);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainTableView = new BaseTableView;
    mainTableView->setObjectName(QStringLiteral("mainTableView"));
    mainTableView->setColumnCount(1);
    mainTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mainTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mainTableView->verticalHeader()->setDefaultSectionSize(MainHomeTableViewCellView::kHeight);
    mainTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cells draw the highlight from selectIndex; the table's own stays off.
    mainTableView->setSelectionMode(QAbstractItemView::NoSelection);
    mainTableView->setFixedHeight(0);
    scrollView->setWidget(mainTableView);
    // The scroll view gives its widget a background; the rows lie on the page's own.
    mainTableView->setAutoFillBackground(false);
    body->addWidget(scrollView);

    auto* panelColumn = new QVBoxLayout;
    panelColumn->addWidget(buildLivePanel());
    panelColumn->addStretch(1);
    body->addLayout(panelColumn, 1);
    layout->addLayout(body, 1);
}

QWidget* MainHomeViewController::buildLivePanel() {
    auto* panel = new StrokeWithDashedLineView(this);
    panel->setObjectName(QStringLiteral("livePanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(6);

    const auto addUse = [&](const QString& name, const QString& text, QLabel*& field, UseBarView*& bar) {
        field = makeLabel(name + QStringLiteral("TextField"), text, systemFont(13), colors::pageText(), panel);
        bar = new UseBarView(panel);
        bar->setObjectName(name + QStringLiteral("ProgressView"));
        bar->setFixedHeight(kUseBarHeight);
        layout->addWidget(field);
        layout->addWidget(bar);
        layout->addSpacing(10);
    };
    addUse(QStringLiteral("cpuUse"), QCoreApplication::translate("Home", "CPU使用率:") + QStringLiteral("--"),
           cpuUseTextField, cupUseProgressView);
    addUse(QStringLiteral("memUse"), QCoreApplication::translate("Home", "内存使用率:") + QStringLiteral("--"),
           memUseTextField, memUseProgressView);
    addUse(QStringLiteral("diskUse"), QCoreApplication::translate("Home", "硬盘使用率:") + QStringLiteral("--"),
           diskUseTextField, diskUseProgressView);
    // The processor track keeps the name the rest of the application knows it by.
    cupUseProgressView->setObjectName(QStringLiteral("cupUseProgressView"));

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(12);
    figures->setVerticalSpacing(10);
    int row = 0;
    const auto addFigure = [&](const QString& caption, const QString& name, const QString& text) {
        figures->addWidget(
            makeLabel(name + QStringLiteral("Caption"), caption, systemFont(13), secondaryTextColor(), panel), row, 0);
        QLabel* value = makeLabel(name, text, boldSystemFont(14), colors::pageText(), panel);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(value, row, 1);
        ++row;
        return value;
    };
    // A figure the machine has not given shows the placeholder alone, without a unit.
    cpuTemperatureTextField = addFigure(QCoreApplication::translate("Home", "CPU温度"),
                                        QStringLiteral("cpuTemperatureTextField"), absentFigure());
    memoryTemperatureTextField = addFigure(QCoreApplication::translate("Home", "内存温度"),
                                           QStringLiteral("memoryTemperatureTextField"), absentFigure());
    gpuTemperatureTextField = addFigure(QCoreApplication::translate("Home", "显卡温度"),
                                        QStringLiteral("gpuTemperatureTextField"), absentFigure());
    hddTemperatureTextField = addFigure(QCoreApplication::translate("Home", "硬盘温度"),
                                        QStringLiteral("hddTemperatureTextField"), absentFigure());
    cpuFanSpeed =
        addFigure(QCoreApplication::translate("Home", "风扇转速"), QStringLiteral("cpuFanSpeed"), absentFigure());
    figures->setColumnStretch(1, 1);
    layout->addLayout(figures);
    return panel;
}

void MainHomeViewController::appendRows(const QList<HardwareRow>& rows) {
    for (const HardwareRow& row : rows) {
        const int index = mainTableView->rowCount();
        array2.append(row);
        mainTableView->insertRow(index);
        auto* cell = new MainHomeTableViewCellView;
        // The row names are kept as the source texts (stored and sent as such); only shown translated.
        cell->setContent(row.icon, QCoreApplication::translate("Home", row.name.toUtf8().constData()),
                         orAbsent(row.value));
        cell->onPressed = [this, index] {
            selectRow(index);
            showComponentDetail(index);
        };
        mainTableView->setCellWidget(index, 0, cell);
    }
    // The table shows every row; the scroll view around it scrolls when the page is short.
    mainTableView->setFixedHeight(mainTableView->rowCount() * MainHomeTableViewCellView::kHeight);
    reloadTable();
}

int MainHomeViewController::numberOfRows() const {
    return static_cast<int>(array2.size());
}

MainHomeTableViewCellView* MainHomeViewController::cellView(int row) const {
    return qobject_cast<MainHomeTableViewCellView*>(mainTableView->cellWidget(row, 0));
}

void MainHomeViewController::selectRow(int row) {
    if (row < 0 || row >= numberOfRows()) {
        return;
    }
    selectIndex = row;
    reloadTable();
}

void MainHomeViewController::showComponentDetail(int row) {
    if (row < 0 || row >= numberOfRows()) {
        return;
    }
    if (m_detailView == nullptr) {
        m_detailView = new ComponentDetailView(this);
    }
    m_detailView->setDetail(componentDetail(array2.at(row), m_overview, m_services.componentDetails.get()));
    m_detailView->setGeometry(rect());
    m_detailView->show();
    m_detailView->raise();
    m_detailView->setFocus();
}

void MainHomeViewController::resizeEvent(QResizeEvent* event) {
    ColorView::resizeEvent(event);
    if (m_detailView != nullptr) {
        m_detailView->setGeometry(rect());
    }
}

void MainHomeViewController::reloadTable() {
    for (int row = 0; row < mainTableView->rowCount(); ++row) {
        if (MainHomeTableViewCellView* cell = cellView(row)) {
            cell->setSelected(row == selectIndex);
        }
    }
}

void MainHomeViewController::cpuUseDidRefresh(float fraction) {
    cupUseProgressView->setFraction(fraction);
    cpuUseTextField->setText(usageText(QCoreApplication::translate("Home", "CPU使用率:"), fraction));
}

QLabel* MainHomeViewController::temperatureField(TemperatureUse use) const {
    switch (use) {
    case TemperatureUse::cpuProximity:
        return cpuTemperatureTextField;
    case TemperatureUse::memoryProximity:
        return memoryTemperatureTextField;
    case TemperatureUse::gpuProximity:
        return gpuTemperatureTextField;
    case TemperatureUse::diskEnclosure:
        return hddTemperatureTextField;
    case TemperatureUse::cpuPeci:
    case TemperatureUse::cpuDie:
        break;
    }
    return nullptr;
}

void MainHomeViewController::refresh() {
    const HomeRefresh figures = readHomeRefresh(m_refreshSources);
    for (const TemperatureReading& reading : figures.temperatures) {
        if (QLabel* field = temperatureField(reading.use)) {
            field->setText(temperatureText(reading.celsius));
        }
    }
    ++m_refreshCount;
    if (figures.error) {
        qCDebug(lcSmc).noquote() << QStringLiteral("SMC:") << figures.error->description();
        return;
    }
    if (!figures.hasGpuSensor()) {
        gpuTemperatureTextField->setText(cpuTemperatureTextField->text());
    }
    cpuFanSpeed->setText(fanSpeedText(figures.fanSpeedText.value_or(QString())));
    if (figures.memoryFraction) {
        memUseProgressView->setFraction(*figures.memoryFraction);
        memUseTextField->setText(
            usageText(QCoreApplication::translate("Home", "内存使用率:"), *figures.memoryFraction));
    }
    if (figures.diskFraction) {
        diskUseProgressView->setFraction(*figures.diskFraction);
        diskUseTextField->setText(usageText(QCoreApplication::translate("Home", "硬盘使用率:"), *figures.diskFraction));
    }
}

void MainHomeViewController::startRefreshTimer() {
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("refreshTimer"));
    connect(timer, &QTimer::timeout, this, &MainHomeViewController::refreshTimerFired);
    m_nextRefresh = QDeadlineTimer(0);
    timer->start(0);
}

void MainHomeViewController::refreshTimerFired() {
    // The first run (and one after a resume) was due sooner; from here on every 30 seconds.
    if (timer->interval() != kRefreshIntervalMilliseconds) {
        timer->start(kRefreshIntervalMilliseconds);
    }
    m_nextRefresh = QDeadlineTimer(kRefreshIntervalMilliseconds);
    refresh();
}

void MainHomeViewController::suspendRefresh() {
    if (timer == nullptr || m_suspended) {
        return;
    }
    m_suspended = true;
    timer->stop();
}

void MainHomeViewController::resumeRefresh() {
    if (timer == nullptr || !m_suspended) {
        return;
    }
    m_suspended = false;
    // The schedule ran on while the page was away: a refresh that fell due meanwhile runs now.
    timer->start(int(std::max<qint64>(0, m_nextRefresh.remainingTime())));
}

void MainHomeViewController::showEvent(QShowEvent* event) {
    ColorView::showEvent(event);
    resumeRefresh();
    m_cpuUsage->resume();
}

void MainHomeViewController::hideEvent(QHideEvent* event) {
    ColorView::hideEvent(event);
    suspendRefresh();
    // Nobody sees the processor figure while another page is shown.
    m_cpuUsage->pause();
}

} // namespace tarvik
