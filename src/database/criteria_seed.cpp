// The three built-in BERA criteria (adult, infants 3-6 and 6-9 months),
// written once, in the upgrade run that adds `padrao` to Criterio_Analise.
#include "database/criteria_seed.h"

#include "database/database.h"
#include "database/database_internal.h"
#include "platform/error_box.h"

#include <QStringList>

namespace database {

namespace {

// Seed records: 55 fields, each followed by ";". Field 0 the criterion's
// name, 1 sex (3 either), 2 stimulus range, 3-4 ages, 5 stimulus type,
// 6 click polarity, 7-22 latency and tolerance of peaks 1-8, 23-38
// amplitude and tolerance, 39-54 search-window start and end.
const char* const kRecords[kSeedRecordCount] = {
    "Quorvel-Pirov-Adultos;3;110-110;0;0;Click;Alternada;1.43;0.16;0;0;3.62;0.38;0;0;5.47;0.38;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;2.5;4.5;0;0;4.5;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;105-105;0;0;Click;Alternada;1.49;0.20;0;0;3.66;0.33;0;0;5.54;0.39;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;2.5;4.5;0;0;4.5;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;100-100;0;0;Click;Alternada;1.55;0.24;0;0;3.70;0.28;0;0;5.61;0.40;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;2.5;4.5;0;0;4.5;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;095-095;0;0;Click;Alternada;1.63;0.30;0;0;3.77;0.30;0;0;5.70;0.39;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;2.5;4.5;0;0;4.5;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;090-090;0;0;Click;Alternada;1.70;0.40;0;0;3.85;0.32;0;0;5.80;0.38;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;2.5;4.5;0;0;4.5;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;085-085;0;0;Click;Alternada;0;0;0;0;3.97;0.44;0;0;5.90;0.43;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2.5;5.5;0;0;5.5;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;080-080;0;0;Click;Alternada;0;0;0;0;4.01;0.56;0;0;6.01;0.48;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2.5;5.5;0;0;5.5;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;075-075;0;0;Click;Alternada;0;0;0;0;4.35;0.73;0;0;6.21;0.59;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2.5;5.5;0;0;5.5;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;070-070;0;0;Click;Alternada;0;0;0;0;4.60;0.90;0;0;6.41;0.70;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2.5;5.9;0;0;5.9;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;065-065;0;0;Click;Alternada;0;0;0;0;4.76;0.90;0;0;6.58;0.63;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2.5;6.0;0;0;6.0;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;060-060;0;0;Click;Alternada;0;0;0;0;4.92;0.90;0;0;6.76;0.56;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;3.0;6.0;0;0;6.0;9.0;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;055-055;0;0;Click;Alternada;0;0;0;0;5.16;1.05;0;0;7.05;0.70;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;4.0;6.5;0;0;6.5;9.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;050-050;0;0;Click;Alternada;0;0;0;0;5.40;1.20;0;0;7.35;0.84;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;4.0;6.5;0;0;6.5;9.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Adultos;3;045-045;0;0;Click;Alternada;0;0;0;0;0;0;0;0;7.54;0.77;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;6.5;9.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 3-6 M.;3;110-110;0.25;0.5;Click;Alternada;1.46;0.16;0;0;0;0;0;0;6.09;0.32;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;0;0;0;0;5.0;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 3-6 M.;3;090-090;0.25;0.5;Click;Alternada;0;0;0;0;0;0;0;0;6.57;0.33;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;5.0;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 3-6 M.;3;070-070;0.25;0.5;Click;Alternada;0;0;0;0;0;0;0;0;7.27;0.36;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;5.0;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 3-6 M.;3;050-050;0.25;0.5;Click;Alternada;0;0;0;0;0;0;0;0;8.56;0.53;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;5.0;9.8;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 6-9 M.;3;110-110;0.5;0.75;Click;Alternada;1.43;0.16;0;0;0;0;0;0;5.94;0.26;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0.31;2.5;0;0;0;0;0;0;5.0;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 6-9 M.;3;090-090;0.5;0.75;Click;Alternada;0;0;0;0;0;0;0;0;6.40;0.29;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;5.0;7.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 6-9 M.;3;070-070;0.5;0.75;Click;Alternada;0;0;0;0;0;0;0;0;7.12;0.38;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;6.0;8.5;0;0;0;0;0;0;",
    "Quorvel-Pirov-Criança 6-9 M.;3;050-050;0.5;0.75;Click;Alternada;0;0;0;0;0;0;0;0;8.43;0.53;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;6.0;9.8;0;0;0;0;0;0;",
};

// First field of the value row of each Tipo_dado 1-6: latency, amplitude,
// latency tolerance, amplitude tolerance, window start, window end.
constexpr int kFirstField[6] = {7, 23, 8, 24, 39, 40};

// Shared by the three append steps below. It never returns, so each caller carries on only with a
// row it can fill, and the exception ends the whole seeding rather than skipping one record.
[[noreturn]] void append_failed()
{
    throw platform::RuntimeError(3251, QStringLiteral("Não foi possível adicionar um registro de critério."));
}

// Strict conversion of one seed field: the whole text must be a number, so an empty field or a
// stray letter throws instead of being stored as 0. A value that is absent from a record is
// therefore spelled "0" there.
double seed_number(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);  // "." as the decimal mark on any machine
    if (!ok)
        throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
    return v;
}

// Fills the row `rs` stands on, which is either a row just appended by append_range or the
// existing range 1. It leaves `id_faixa` alone, and that is what lets the rewritten range keep its
// key.
void write_range(Recordset& rs, const QStringList& f, int id_criterio)
{
    rs.set_value(QStringLiteral("id_criterio_analise"), id_criterio);
    rs.set_value(QStringLiteral("id_sexo"), static_cast<int>(seed_number(f[1])));
    rs.set_value(QStringLiteral("padrao"), 1);
    // Stored as text: a range such as "095-095" is not a number and would make seed_number throw,
    // and its leading zero has to survive.
    rs.set_value(QStringLiteral("FaixaEstimulo"), f[2]);
    // Ages are in years, so the 3 to 6 month records carry 0.25 and 0.5 (3/12 and 6/12). The adult
    // records carry 0 for both.
    rs.set_value(QStringLiteral("idade_minima"), seed_number(f[3]));
    rs.set_value(QStringLiteral("idade_maxima"), seed_number(f[4]));
    rs.set_value(QStringLiteral("Str_Tipo_Estimulo"), f[5]);
    rs.set_value(QStringLiteral("Str_Click_Polaridade"), f[6]);
    // The seed records are all click stimuli and have no fields for these six columns, so each
    // gets the same placeholder text.
    for (const char* c : {"Str_Trapezio_Polaridade", "Str_Tom_Envoltoria", "Str_Tom_Polaridade",
                          "Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Freq_Envoltoria"})
        rs.set_value(QString::fromLatin1(c), QStringLiteral("---"));
    rs.update();
}

// Turns one record into six rows, one per `Tipo_dado`, each holding that quantity for the eight
// peaks. The range row must be saved first, because `id_faixa` is its key. Rows are only added
// here, so a range that already has value rows must lose them before the call.
void write_value_rows(int id_faixa, const QStringList& f)
{
    for (int t = 1; t <= 6; ++t) {
        // -1 is the success result of the append; 0 means that there is no new row to fill.
        if (gfun__Registro_Adiciona(QStringLiteral("qry_criterio_analise_dados_picos"),
                                    QStringLiteral("Criterio_Analise_Dados_Picos"),
                                    QStringLiteral("Id_Dados_Picos")) != -1)
            append_failed();
        Recordset& rs = recordset(QStringLiteral("qry_criterio_analise_dados_picos"));
        rs.set_value(QStringLiteral("id_faixa"), id_faixa);
        rs.set_value(QStringLiteral("Tipo_dado"), t);
        // Value and tolerance alternate in the record, as do window start and end, hence the step
        // of 2 between peaks. For latency tolerance (t = 3) and peak 5 the index is 8 + 2 * 4 =
        // 16, which is 0.38 in record 1. The highest index, t = 6 with peak 8, is 40 + 14 = 54,
        // the last field.
        for (int k = 1; k <= 8; ++k)
            rs.set_value(QStringLiteral("Pico_%1").arg(k), seed_number(f[kFirstField[t - 1] + 2 * (k - 1)]));
        rs.update();
    }
}

// Adds one stimulus range under `id_criterio` and returns its new key, which write_value_rows
// needs to attach the six value rows.
int append_range(const QStringList& f, int id_criterio)
{
    if (gfun__Registro_Adiciona(QStringLiteral("qry_criterio_analise_dados"),
                                QStringLiteral("criterio_analise_dados"), QStringLiteral("id_faixa")) != -1)
        append_failed();
    Recordset& rs = recordset(QStringLiteral("qry_criterio_analise_dados"));
    write_range(rs, f, id_criterio);
    // Read back from the recordset, which still stands on the saved row; the key was chosen by the
    // append and not by this code.
    return static_cast<int>(rs.integer(QStringLiteral("id_faixa")));
}

// Used for the two infant criteria, which take the next free key. The adult criterion does not
// come through here, since its key is fixed at 1.
int append_criterion(const QString& nome)
{
    if (gfun__Registro_Adiciona(QStringLiteral("qry_criterio_analise"), QStringLiteral("criterio_analise"),
                                QStringLiteral("id_criterio_analise")) != -1)
        append_failed();
    Recordset& rs = recordset(QStringLiteral("qry_criterio_analise"));
    rs.set_value(QStringLiteral("Nome"), nome);
    rs.set_value(QStringLiteral("id_tipo_exame"), 1);
    rs.set_value(QStringLiteral("padrao"), 1);
    rs.update();
    return static_cast<int>(rs.integer(QStringLiteral("id_criterio_analise")));
}

} // namespace

// Records count from 1, so record 1 is kRecords[0].
QStringList seed_record_fields(int record)
{
    // The criterion names contain "ç", so the literals must be decoded as UTF-8.
    QStringList f = QString::fromUtf8(kRecords[record - 1]).split(QLatin1Char(';'));
    f.removeLast();  // the empty text after the final ";"
    // The writers index fields by fixed position up to 54. One field lost or added in a record
    // would shift every later value into the wrong column, so the count is checked before any
    // field is used.
    if (f.size() != 55)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    return f;
}

// Records 1 to 14 become ranges of criterion 1, 15 to 18 those of the first infant criterion and
// 19 to 22 those of the second. Each range row is saved before its value rows.
void seed_builtin_criteria(bool criterion1_found)
{
    // First adult record the loop below still has to append; it becomes 2 once record 1 has been
    // written over range 1.
    int first_adult = 1;
    if (criterion1_found) {
        // Range 1 is rewritten in place and keeps its key.
        const QStringList f = seed_record_fields(1);
        // write_value_rows only appends, so without this delete range 1 would end up with two sets
        // of value rows.
        exec_sql(QStringLiteral("DELETE FROM Criterio_Analise_Dados_Picos WHERE id_faixa=1"));
        if (gfun__Abre_Tabela(QStringLiteral("qry_criterio_analise_dados"),
                              QStringLiteral("SELECT * FROM Criterio_Analise_Dados WHERE id_faixa=1")) != 0)
            throw platform::RuntimeError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        Recordset& rs = recordset(QStringLiteral("qry_criterio_analise_dados"));
        int id_faixa;
        // Criterion 1 can exist without its range 1. Record 1 is then appended like the others and
        // takes the next key, which need not be 1.
        if (rs.record_count() == 0) {
            id_faixa = append_range(f, 1);
        } else {
            rs.move_first();
            write_range(rs, f, 1);
            id_faixa = static_cast<int>(rs.integer(QStringLiteral("id_faixa")));
        }
        write_value_rows(id_faixa, f);
        first_adult = 2;
    } else {
        // The adult ranges belong to criterion 1: without its row they would
        // hang from nothing, so it is written with the built-in name.
        exec_sql(QStringLiteral("INSERT INTO Criterio_Analise (id_criterio_analise, Nome, id_tipo_exame, padrao) "
                                "VALUES (1, ?, 1, 1)"),
                 {QString::fromUtf8("Quorvel-Pirov-Adultos")});
    }
    // Appends 13 ranges when record 1 was handled above, otherwise all 14.
    for (int r = first_adult; r <= 14; ++r) {
        const QStringList f = seed_record_fields(r);
        write_value_rows(append_range(f, 1), f);
    }
    // Holds the key of the infant criterion being filled. The first pass (r = 15) sets it before
    // it is used, so the 0 is never written.
    int id_criterio = 0;
    for (int r = 15; r <= kSeedRecordCount; ++r) {
        const QStringList f = seed_record_fields(r);
        // Records 15 and 19 are the first of their criterion and supply its name. These numbers,
        // like the 14 above, follow the order of kRecords and must change with it if records are
        // added or moved.
        if (r == 15 || r == 19)
            id_criterio = append_criterion(f[0]);
        write_value_rows(append_range(f, id_criterio), f);
    }
    // The slots are shared by name across the program, so they are closed here instead of being
    // left open on the last seeded rows.
    for (const char* s : {"qry_criterio_analise", "qry_criterio_analise_dados", "qry_criterio_analise_dados_picos"})
        gsub__fecha_tabela(QString::fromLatin1(s));
}

} // namespace database
