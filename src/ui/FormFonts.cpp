#include "ui/FormFonts.h"

#include <QFont>
#include <QStringList>

namespace marovel::ui {

#ifdef Q_OS_WIN

// The real fonts, also under their English names (a Windows of another language may not know the
// Japanese ones); the Japanese UI fonts where the supplemental fonts are missing; VL last.
void substituteFormFonts()
{
    QFont::insertSubstitutions(u"ＭＳ ゴシック"_qs, {u"MS Gothic"_qs, u"VL Gothic"_qs});
    QFont::insertSubstitutions(u"ＭＳ Ｐゴシック"_qs,
                               {u"MS PGothic"_qs, u"Yu Gothic UI"_qs, u"Meiryo UI"_qs, u"Meiryo"_qs, u"VL PGothic"_qs});
}

#else

// VL Gothic keeps the fixed-pitch cells aligned, and PDFs keep the right characters.
void substituteFormFonts()
{
    QFont::insertSubstitution(u"ＭＳ ゴシック"_qs, u"VL Gothic"_qs);
    QFont::insertSubstitution(u"ＭＳ Ｐゴシック"_qs, u"VL PGothic"_qs);
}

#endif

}  // namespace marovel::ui
