// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace quorrin::ui {
namespace {

constexpr char32_t kReturnLeftArrow = 0x2B90; // ⮐, what "@" shows in Wingdings 3
constexpr char32_t kDownwardsCornerArrow = 0x21B5; // ↵, found in most text fonts

// Owns a fontconfig object and frees it with fontconfig's own destroy function.
template<typename T, void (*destroy)(T *)> struct FcDeleter
{
    void operator()(T *object) const { destroy(object); }
};
// The destroy function is a template argument, so the deleter holds no state and each pointer is
// the size of a raw one.
template<typename T, void (*destroy)(T *)> using FcPtr = std::unique_ptr<T, FcDeleter<T, destroy>>;
using PatternPtr = FcPtr<FcPattern, FcPatternDestroy>;

QString familyOf(FcPattern *pattern)
{
    FcChar8 *family = nullptr;
    // Index 0 is the first family named; the string points into the pattern, so it is copied into
    // a QString before the pattern can be destroyed.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(family));
}

// One question to fontconfig: which family has this character? Empty if none.
QString familyWithCharacter(char32_t character)
{
    FcPtr<FcCharSet, FcCharSetDestroy> charset(FcCharSetCreate());
    FcCharSetAddChar(charset.get(), character);
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset.get());
    FcPtr<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    // A null config uses the current one; the list is not ranked, so the first family is only one
    // that has the character, not the best match.
    FcPtr<FcFontSet, FcFontSetDestroy> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts || fonts->nfont == 0)
        return {};
    return familyOf(fonts->fonts[0]);
}

} // namespace

QFont chineseFont()
{
    // Both substitutions must come before FcFontMatch: the first applies the user's and system's
    // configuration, turning the sans-serif alias into real families, and the second fills the
    // properties still unset.
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=zh-cn")));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    QFont font;
    // Without a match or a family name, the font keeps Qt's default family and only gets its size.
    if (match) {
        const QString family = familyOf(match.get());
        if (!family.isEmpty())
            font.setFamilies(QStringList{family});
    }
    font.setPointSize(kFontPointSize);
    return font;
}

bool hasSimplifiedChineseFont()
{
    FcPtr<FcLangSet, FcLangSetDestroy> languages(FcLangSetCreate());
    FcLangSetAdd(languages.get(), reinterpret_cast<const FcChar8 *>("zh-cn"));
    PatternPtr pattern(FcPatternCreate());
    // Only fonts whose language set covers zh-cn are listed; a null list counts as none.
    FcPatternAddLangSet(pattern.get(), FC_LANG, languages.get());
    FcPtr<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    FcPtr<FcFontSet, FcFontSetDestroy> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    return fonts && fonts->nfont > 0;
}

ButtonCaption computeButtonCaption(const QString &symbolCaption, const QFont &textFont)
{
    const QString symbolFamily = QStringLiteral("Wingdings 3");
    // In this font the caption's own text is the arrow, so it goes through unchanged.
    if (QFontDatabase::hasFamily(symbolFamily))
        return {symbolCaption, QFont(symbolFamily, kFontPointSize, QFont::Normal)};
    const QString arrowFamily = familyWithCharacter(kReturnLeftArrow);
    if (!arrowFamily.isEmpty())
        return {QString::fromUcs4(&kReturnLeftArrow, 1), QFont(arrowFamily, kFontPointSize, QFont::Normal)};
    // The last resort keeps the caller's text font, whose size is left as given.
    return {QString::fromUcs4(&kDownwardsCornerArrow, 1), textFont};
}

} // namespace quorrin::ui
