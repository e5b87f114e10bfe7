#pragma once

class QWidget;

namespace tarvik {

// Integer tags on views, so that a panel finds a label by number as its update rules name them
// (the fan labels 1000 + index, the usage labels 2000 to 2002).
void setViewTag(QWidget* view, int tag);
int viewTag(const QWidget* view); // 0 when untagged
// The first descendant of `root` (or `root` itself) carrying `tag`, or nullptr.
QWidget* viewWithTag(QWidget* root, int tag);

} // namespace tarvik
