/*
 * Builds the temperature panel. Four text tiles and the state widgets exist from construction but
 * stay hidden until createIfNeeded runs, on the first show or the first setter call.
 * createIfNeeded puts the tiles into dashed boxes, lays everything out and shows it, and isCreated
 * keeps that to once. setStateLine and setTileTexts both build first, so texts set before the
 * panel appears are kept.
 */
#include "state/ui/SystemStateTemperatureView.h"

#include "state/StateLines.h"
#include "state/ui/PanelParts.h"
#include "state/ui/SystemStateTextFieldCell.h"
#include "widgets/Fonts.h"
#include "widgets/StrokeWithDashedLineView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvik {

namespace {

constexpr int kTileHeight = 92;

SystemStateTextFieldCell* makeTile(const QString& objectName, QWidget* parent) {
    auto* tile = new SystemStateTextFieldCell(parent);
    tile->setObjectName(objectName);
    tile->setAlignment(Qt::AlignHCenter);
    // Each tile stays hidden until createIfNeeded moves it into its box and shows it.
    tile->hide();
    return tile;
}

} // namespace

SystemStateTemperatureView::SystemStateTemperatureView(QWidget* parent)
    : QWidget(parent)
    , titleName(QCoreApplication::translate("State", "整机温度")) {
    setObjectName(QStringLiteral("SystemStateTemperatureView"));
    titleLabel = panel::makeTitleLabel(QString(), this);
    separatorView = panel::makeSeparator(this);
    stateLabel = panel::makeLabel(QString(), 12, this);
    stateImageView = panel::makeStateImage(this);
    cpuNameAndValueTextField = makeTile(QStringLiteral("cpuNameAndValueTextField"), this);
    gpuNameAndValueTextField = makeTile(QStringLiteral("gpuNameAndValueTextField"), this);
    hddNameAndValueTextField = makeTile(QStringLiteral("hddNameAndValueTextField"), this);
    motherNameAndValueTextField = makeTile(QStringLiteral("motherNameAndValueTextField"), this);
    for (QWidget* view : {static_cast<QWidget*>(titleLabel), separatorView, static_cast<QWidget*>(stateLabel),
                          static_cast<QWidget*>(stateImageView)}) {
        view->hide();
    }
}

void SystemStateTemperatureView::showEvent(QShowEvent* event) {
    createIfNeeded();
    QWidget::showEvent(event);
}

void SystemStateTemperatureView::createIfNeeded() {
    if (isCreated) {
        return;
    }
    isCreated = true;

    // The title comes from titleName, which the constructor translates. A change to titleName
    // before the first show therefore changes the title.
    titleLabel->setText(titleName);
    // Until the first tick has read the sensors, the state is not known.
    panel::showStateLine(stateLabel, stateImageView,
                         StateLine{QCoreApplication::translate("State", "正在读取硬件温度…")}, colors::pageText());

    // A default-constructed TemperatureTileTexts supplies the four starting texts.
    const TemperatureTileTexts initial;
    cpuNameAndValueTextField->setText(initial.cpu);
    gpuNameAndValueTextField->setText(initial.gpu);
    hddNameAndValueTextField->setText(initial.hdd);
    motherNameAndValueTextField->setText(initial.mother);

    QVBoxLayout* column = panel::makeColumn(this, titleLabel, separatorView, stateImageView, stateLabel);
    column->addSpacing(14);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // This order sets the tiles from left to right: CPU, graphics, disk, then the mother tile.
    for (SystemStateTextFieldCell* field :
         {cpuNameAndValueTextField, gpuNameAndValueTextField, hddNameAndValueTextField, motherNameAndValueTextField}) {
        auto* box = new StrokeWithDashedLineView(this);
        box->setFixedHeight(kTileHeight);
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(4, 4, 4, 4);
        // Reparenting moves the tile from the panel into the box, whose layout then sizes it
        // inside 4-point margins.
        field->setParent(box);
        field->setFont(systemFont(14));
        bindDynamicColor(field, QPalette::WindowText, colors::pageText());
        inside->addWidget(field);
        field->show();
        // Each box gets a stretch factor of 1, so the four share the row's width equally.
        tiles->addWidget(box, 1);
    }
    column->addLayout(tiles);
    column->addStretch(1);

    for (QWidget* view : {static_cast<QWidget*>(titleLabel), separatorView, static_cast<QWidget*>(stateLabel),
                          static_cast<QWidget*>(stateImageView)}) {
        view->show();
    }
}

void SystemStateTemperatureView::setStateLine(const StateLine& line) {
    createIfNeeded();
    panel::showStateLine(stateLabel, stateImageView, line, colors::pageText());
}

void SystemStateTemperatureView::setTileTexts(const TemperatureTileTexts& texts) {
    createIfNeeded();
    cpuNameAndValueTextField->setText(texts.cpu);
    gpuNameAndValueTextField->setText(texts.gpu);
    hddNameAndValueTextField->setText(texts.hdd);
    motherNameAndValueTextField->setText(texts.mother);
}

} // namespace tarvik
