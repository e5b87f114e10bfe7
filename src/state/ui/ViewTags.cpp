/*
 * Stores an integer tag on a widget as a dynamic Qt property and looks widgets up by it, checking
 * the root first and then its descendants in findChildren order.
 */
#include "state/ui/ViewTags.h"

#include <QVariant>
#include <QWidget>

namespace tarvik {

namespace {
constexpr char kTagProperty[] = "tarvikTag";
}

void setViewTag(QWidget* view, int tag) {
    view->setProperty(kTagProperty, tag);
}

int viewTag(const QWidget* view) {
    // An unset property converts to 0, so untagged widgets read 0 and a search for tag 0 matches
    // the first untagged one.
    return view->property(kTagProperty).toInt();
}

QWidget* viewWithTag(QWidget* root, int tag) {
    if (root == nullptr) {
        return nullptr;
    }
    if (viewTag(root) == tag) {
        return root;
    }
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (viewTag(child) == tag) {
            return child;
        }
    }
    return nullptr;
}

} // namespace tarvik
