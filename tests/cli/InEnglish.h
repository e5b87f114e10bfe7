#pragma once

#include "util/Language.h"

#include <gtest/gtest.h>

namespace tarvik::test {

// The CLI speaks English while one of these lives, and Chinese (the source texts, which the
// test programs start with) again afterwards.
class InEnglish final {
public:
    InEnglish() { EXPECT_TRUE(installLanguage(Language::english)); }
    ~InEnglish() { installLanguage(Language::chinese); }
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;
};

} // namespace tarvik::test
