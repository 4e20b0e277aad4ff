#pragma once
// Ordering texts as people read them: case-insensitive, by the collation of the user's locale;
// in the C locale by code points after case folding.

#include <memory>

#include "platform/String.h"

class CCollator {
public:
    CCollator();
    ~CCollator();
    CCollator(const CCollator&) = delete;
    CCollator& operator=(const CCollator&) = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int Compare(const CString& a, const CString& b) const;

private:
    struct Rules;
    std::unique_ptr<Rules> m_pRules;
};
