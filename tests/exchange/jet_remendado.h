#pragma once
// Copies of the public Jet 4 fixture (DateTestDatabase.mdb) with bytes
// changed in place and long-value pages appended at its end, written from
// the Jet page layout: the fixture's own pages are never written.
//
// The DateTest rows sit on data page 20; each row's variable part holds the
// memo LongTextCol (field 0) then the text ShortTextCol (field 1).
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace jetfix {

inline constexpr int kPagina = 4096;

// The fixture's bytes (empty when it is not found).
QByteArray original();

struct troca {
    qint64 posicao;     // offset in the file
    QByteArray bytes;   // written over what stands there
};
QByteArray aplica(QByteArray jet, const std::vector<troca>& trocas);

// Offset and length in the file of variable field `campo` of the DateTest
// row whose IDCol is `id`; {-1, 0} when not found.
std::pair<qint64, qint64> campo(const QByteArray& jet, int id, int campo);

// Text as Jet 4 stores it uncompressed (UTF-16LE).
QByteArray ucs2(const QString& texto);

// A long-value ("LVAL") data page holding `linhas`, stored from the page's
// end downwards as Jet stores rows.
QByteArray pagina_lval(const std::vector<QByteArray>& linhas);

// The fixture with:
// - row 3's text "P\0ABCDEF" (stored uncompressed, same 16 bytes);
// - row 3's memo a chain of long-value rows, uncompressed, over 16 KB,
//   holding U+0000 and accented letters;
// - row 4's memo a chain of compressed text over 16 KB (one byte per
//   character, with an uncompressed run in the middle);
// - row 5's memo on one long-value row, uncompressed.
struct textos_longos {
    QByteArray jet;
    QString texto_3;
    QString memo_3;
    QString memo_4;
    QString memo_5;
};
textos_longos com_textos_longos();

} // namespace jetfix
