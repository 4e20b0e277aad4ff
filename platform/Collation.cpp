/*
 * Compares texts with one QCollator set up in the constructor, or by code points when the system
 * locale is C.
 */
#include "platform/Collation.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

#include "platform/QtText.h"

using platform::ToQt;

struct CCollator::Rules {
    // The C locale has no collation of its own beyond the code points.
    bool codePoints = QLocale::system().name() == QLatin1String("C");
    QCollator collator{QLocale::system()};
};

CCollator::CCollator() : m_pRules(std::make_unique<Rules>()) {
    m_pRules->collator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Defaulted here because unique_ptr needs the complete Rules type to delete it.
CCollator::~CCollator() = default;

int CCollator::Compare(const CString& a, const CString& b) const {
    const QString left = ToQt(a);
    const QString right = ToQt(b);
    if (!m_pRules->codePoints)
        return m_pRules->collator.compare(left, right);
    // UTF-32 is compared because UTF-16 surrogates would sort characters above U+FFFF before
    // U+E000 to U+FFFF.
    const QList<uint> leftPoints = left.toCaseFolded().toUcs4();
    const QList<uint> rightPoints = right.toCaseFolded().toUcs4();
    if (leftPoints == rightPoints)
        return 0;
    return std::lexicographical_compare(leftPoints.begin(), leftPoints.end(), rightPoints.begin(),
                                        rightPoints.end())
               ? -1
               : 1;
}
