#include "platform/Script.h"

#include <fontconfig/fontconfig.h>

#include <QList>
#include <algorithm>
#include <dlfcn.h>
#include <memory>
#include <optional>

#include "platform/QtText.h"

namespace platform {
namespace {

// fontconfig is loaded at the first question rather than with the program, so that a command
// that asks nothing of fonts (a tool's check of a missing book, its log) starts without it. Its
// library has had this name since fontconfig 2.0.
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

// The few calls asked of fontconfig, found in the library once it is loaded.
struct Fontconfig {
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcObjectSetBuild) objectSetBuild = nullptr;
    decltype(&FcObjectSetDestroy) objectSetDestroy = nullptr;
    decltype(&FcFontList) fontList = nullptr;
    decltype(&FcFontSetDestroy) fontSetDestroy = nullptr;
    decltype(&FcPatternGetCharSet) patternGetCharSet = nullptr;
    decltype(&FcCharSetCreate) charSetCreate = nullptr;
    decltype(&FcCharSetDestroy) charSetDestroy = nullptr;
    decltype(&FcCharSetMerge) charSetMerge = nullptr;
    decltype(&FcCharSetHasChar) charSetHasChar = nullptr;
};

template <typename Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Null when the library or one of its calls can't be found.
const Fontconfig* LoadFontconfig() {
    static const std::optional<Fontconfig> loaded = []() -> std::optional<Fontconfig> {
        void* library = ::dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL);
        Fontconfig fc;
        if (!library || !Find(library, "FcInitLoadConfigAndFonts", fc.initLoadConfigAndFonts) ||
            !Find(library, "FcConfigDestroy", fc.configDestroy) ||
            !Find(library, "FcPatternCreate", fc.patternCreate) ||
            !Find(library, "FcPatternDestroy", fc.patternDestroy) ||
            !Find(library, "FcObjectSetBuild", fc.objectSetBuild) ||
            !Find(library, "FcObjectSetDestroy", fc.objectSetDestroy) ||
            !Find(library, "FcFontList", fc.fontList) ||
            !Find(library, "FcFontSetDestroy", fc.fontSetDestroy) ||
            !Find(library, "FcPatternGetCharSet", fc.patternGetCharSet) ||
            !Find(library, "FcCharSetCreate", fc.charSetCreate) ||
            !Find(library, "FcCharSetDestroy", fc.charSetDestroy) ||
            !Find(library, "FcCharSetMerge", fc.charSetMerge) ||
            !Find(library, "FcCharSetHasChar", fc.charSetHasChar))
            return std::nullopt;
        return fc;
    }();
    return loaded ? &*loaded : nullptr;
}

// Each fontconfig object in the hands of its own destroy function.
template <typename T, auto Fontconfig::*Destroy> struct Releaser {
    void operator()(T* object) const { (LoadFontconfig()->*Destroy)(object); }
};
using CharSet = std::unique_ptr<FcCharSet, Releaser<FcCharSet, &Fontconfig::charSetDestroy>>;
using Config = std::unique_ptr<FcConfig, Releaser<FcConfig, &Fontconfig::configDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Releaser<FcFontSet, &Fontconfig::fontSetDestroy>>;
using ObjectSet =
    std::unique_ptr<FcObjectSet, Releaser<FcObjectSet, &Fontconfig::objectSetDestroy>>;
using Pattern = std::unique_ptr<FcPattern, Releaser<FcPattern, &Fontconfig::patternDestroy>>;

// Every character that some installed font has, gathered once: the font list does not change
// while the program runs. A configuration of its own, freed when done, leaves the one that the
// window system's text drawing shares untouched.
CharSet InstalledCharacters(const Fontconfig& fc) {
    CharSet all(fc.charSetCreate());
    const Config config(fc.initLoadConfigAndFonts());
    const Pattern any(fc.patternCreate());
    const ObjectSet charsets(fc.objectSetBuild(FC_CHARSET, nullptr));
    if (!all || !config || !any || !charsets)
        return all;
    const FontSet fonts(fc.fontList(config.get(), any.get(), charsets.get()));
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet* set = nullptr;
        if (fc.patternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &set) == FcResultMatch)
            fc.charSetMerge(all.get(), set, nullptr);
    }
    return all;
}

// Without fontconfig nothing can be said of the fonts: every character is taken to have one.
bool HasInstalledFont(char32_t c) {
    const Fontconfig* fc = LoadFontconfig();
    if (!fc)
        return true;
    static const CharSet installed = InstalledCharacters(*fc);
    return installed && fc->charSetHasChar(installed.get(), c);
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
