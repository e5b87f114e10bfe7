/*
 * Switches the interface to English and checks that the system state page then shows no Chinese
 * characters. A scoped helper installs English and restores Chinese afterwards. A silent sample
 * source keeps the page free of readings. A walker collects every label, button and table text and
 * scans them over the CJK ideograph range.
 */
#include "monitor/SensorMonitor.h"
#include "state/ui/SystemStateViewController.h"
#include "util/Language.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// English for the life of a test; the tests around it keep the source texts.
class EnglishInterface final {
public:
    // The destructor reinstalls Chinese whatever the test did, so later tests see the source
    // texts.
    EnglishInterface() { EXPECT_TRUE(installLanguage(Language::english)); }
    ~EnglishInterface() { installLanguage(Language::chinese); }
    // Copying is deleted so that only one instance restores the language.
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;
};

class Silent final : public SampleSource {
public:
    // Returns no readings, so the tiles show their placeholder texts.
    std::vector<ChannelValue> read() override { return {}; }
};

// Every text the widget tree shows: labels, buttons, table headers and cells.
QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        texts.append(button->text());
    }
    for (const QTableView* table : root.findChildren<QTableView*>()) {
        const QAbstractItemModel* model = table->model();
        // The null check skips views without a model; both headers and cells are collected.
        for (int column = 0; model != nullptr && column < model->columnCount(); ++column) {
            texts.append(model->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < model->rowCount(); ++row) {
                texts.append(model->data(model->index(row, column)).toString());
            }
        }
    }
    return texts;
}

} // namespace

TEST(StatePageLanguage, InEnglishNoChineseTextIsLeft) {
    EnglishInterface english;
    SensorMonitor monitor(std::make_unique<Recorder>(std::make_unique<Silent>(), RecorderOptions{}), nullptr);
    Services services;
    services.monitor = &monitor;
    SystemStateViewController page(services);

    EXPECT_EQ(page.allStateBtn->text(), QStringLiteral("Overview"));
    EXPECT_EQ(page.historyStateBtn->text(), QStringLiteral("History"));
    EXPECT_EQ(page.model().tiles.cpu, QStringLiteral("CPU temperature\n\n--℃"));
    EXPECT_EQ(page.model().cpu.typeArray.first(), QStringLiteral("CPU surface"));

    // U+4E00 to U+9FFF is the CJK Unified Ideographs block; the ℃ sign lies outside it and is not
    // matched.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const QString& text : shownTexts(page)) {
        EXPECT_FALSE(text.contains(chinese)) << text.toStdString();
    }
}
