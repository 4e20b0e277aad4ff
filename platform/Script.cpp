#include "platform/Script.h"

#include <fontconfig/fontconfig.h>

#include <QList>
#include <algorithm>
#include <memory>

#include "platform/QtText.h"

namespace platform {
namespace {

// Each fontconfig object in the hands of its own destroy function.
template <typename T, void (*Destroy)(T*)> struct Releaser {
    void operator()(T* object) const { Destroy(object); }
};
using CharSet = std::unique_ptr<FcCharSet, Releaser<FcCharSet, FcCharSetDestroy>>;
using Config = std::unique_ptr<FcConfig, Releaser<FcConfig, FcConfigDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Releaser<FcFontSet, FcFontSetDestroy>>;
using ObjectSet = std::unique_ptr<FcObjectSet, Releaser<FcObjectSet, FcObjectSetDestroy>>;
using Pattern = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;

// Every character that some installed font has, gathered once: the font list does not change
// while the program runs. A configuration of its own, freed when done, leaves the one that the
// window system's text drawing shares untouched.
CharSet InstalledCharacters() {
    CharSet all(FcCharSetCreate());
    const Config config(FcInitLoadConfigAndFonts());
    const Pattern any(FcPatternCreate());
    const ObjectSet charsets(FcObjectSetBuild(FC_CHARSET, nullptr));
    if (!all || !config || !any || !charsets)
        return all;
    const FontSet fonts(FcFontList(config.get(), any.get(), charsets.get()));
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet* set = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &set) == FcResultMatch)
            FcCharSetMerge(all.get(), set, nullptr);
    }
    return all;
}

bool HasInstalledFont(char32_t c) {
    static const CharSet installed = InstalledCharacters();
    return installed && FcCharSetHasChar(installed.get(), c);
}

// Characters that are not drawn as glyphs of their own: no font needs to have them.
bool IsInvisible(char32_t c) {
    constexpr char32_t kVariationSelectors = 0xFE00, kVariationSelectorsEnd = 0xFE0F;
    constexpr char32_t kMoreVariationSelectors = 0xE0100, kMoreVariationSelectorsEnd = 0xE01EF;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (c >= kVariationSelectors && c <= kVariationSelectorsEnd) ||
               (c >= kMoreVariationSelectors && c <= kMoreVariationSelectorsEnd);
    }
}

} // namespace

bool IsRightToLeft(const CString& text) {
    return ToQt(text).isRightToLeft();
}

std::vector<TextCharacter> CharactersWithoutFont(const CString& text) {
    std::vector<TextCharacter> missing;
    auto listed = [&](char32_t c) {
        return std::any_of(missing.begin(), missing.end(),
                           [c](const TextCharacter& m) { return m.codePoint == c; });
    };
    for (const uint ucs4 : ToQt(text).toUcs4()) {
        const char32_t c = ucs4;
        if (!IsInvisible(c) && !HasInstalledFont(c) && !listed(c))
            missing.push_back({FromQt(QString::fromUcs4(&c, 1)), c});
    }
    return missing;
}

} // namespace platform
