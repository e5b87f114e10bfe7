#pragma once

#include "server/RankPage.h"
#include "server/Records.h"

#include <QByteArray>

namespace tarvik::server {

// One page of the model statistics as a UTF-8 HTML page: per model the devices and, per board,
// the median with the 10th to 90th percentile range; links to the neighbouring pages.
QByteArray renderModelsPage(const ModelPage& page, qint64 pageNumber, qint64 pageCount,
                            PageLanguage language = PageLanguage::Chinese);

} // namespace tarvik::server
