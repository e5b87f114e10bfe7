#pragma once

#include <QFont>

namespace tarvik {

// Makes "Noto Sans CJK SC" the application font where it is installed: without it Qt picks the
// Japanese variant of the CJK fonts for Chinese text under the C locale.
void applyApplicationFont();

// The application font at `size` pixels (the sizes the pages give in points), plain or bold.
QFont systemFont(int size);
QFont boldSystemFont(int size);

} // namespace tarvik
