// Schema upgrade run after every connection: each step looks whether the
// database still lacks what the step adds, and makes its change as one
// transaction, so a failure leaves the database as the step found it.
#include "database/criteria_seed.h"
#include "database/database.h"
#include "database/database_internal.h"

#include "platform/error_box.h"
#include "platform/string_table.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using namespace database;

namespace {

const QString kModulo = QStringLiteral("bas__22_banco_dados");
const QString kUpgrade = QStringLiteral("gsub__verifica_tabelas_se_necessitam_alteracao");
// One named recordset serves the probes of nearly all the steps, so a step has to finish reading
// it and close it before the next opening. When a step throws with it still open, the catch in
// gsub__verifica_tabelas_se_necessitam_alteracao closes it by this name.
const QString kProbe = QStringLiteral("qry_tabela");

// Probe: true when the statement names a missing table or column, or its
// result lacks `coluna`. An opening that failed otherwise (already
// reported) counts as present, so the step is skipped.
bool missing(const QString& sql, const QString& coluna = QString())
{
    // With `coluna` given, the statement can be a plain SELECT * and the column is looked for in
    // the result. Without it, the statement itself must name the column so that the store refuses
    // it. Result 2 is the one that makes a step run.
    const int r = gfun__Abre_Tabela(kProbe, sql, {}, coluna);
    gsub__fecha_tabela(kProbe);
    return r == 2;
}

bool column_exists(const QString& table, const QString& column)
{
    QSqlQuery q(cnt_banco());
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')))
        return false;
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "2.1" -> 2 0001 0000: the first three parts, four digits each.
qint64 version_number(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2)
        throw platform::RuntimeError(9, QStringLiteral("Subscript out of range"));
    // Worked through for "2.1.1": n goes 0, 2, 20001, 200010001. "2.1" gives 200010000, one less,
    // and so sorts before it. Comparing numbers also puts "2.10" (200100000) after "2.9"
    // (200090000), which a comparison of the texts would not.
    qint64 n = 0;
    for (int i = 0; i < 3; ++i) {
        qint64 p = 0;
        if (i < parts.size()) {
            bool ok = false;
            p = parts[i].trimmed().toLongLong(&ok);
            // A part above 9999 would carry into the four digits of the part before it and break
            // the ordering. With this limit the largest result has twelve digits, well inside a
            // qint64.
            if (!ok || p < 0 || p > 9999)
                throw platform::RuntimeError(13, QStringLiteral("Type mismatch"));
        }
        n = n * 10000 + p;
    }
    return n;
}

// One row of Relacao_dB as literals. The figures stay texts because the table's columns are TEXT,
// and because "click" and "ruido_branco" stand among the frequencies.
struct RelacaoSeed {
    const char* frequencia;
    const char* spl;
    const char* nhl;
    const char* fone;
};

// Twelve rows for TDH-39, then fourteen for E-A-RTONE 3A, which also has 3000 and 6000.
// step_transducer writes them to a new table and sementes_relacao_db hands out the same rows, so a
// changed figure reaches both, but not a database where Relacao_dB already exists.
const RelacaoSeed kRelacaoSeed[] = {
    {"125", "2", "45", "TDH-39"},  {"250", "2", "26", "TDH-39"},   {"500", "1", "12", "TDH-39"},
    {"1000", "0", "7", "TDH-39"},  {"2000", "1", "9", "TDH-39"},   {"3150", "-2", "10", "TDH-39"},
    {"4000", "3", "10", "TDH-39"}, {"5000", "1", "13", "TDH-39"},  {"6300", "4", "16", "TDH-39"},
    {"8000", "14", "13", "TDH-39"}, {"click", "0", "30", "TDH-39"}, {"ruido_branco", "-2", "20", "TDH-39"},
    {"125", "3", "26", "E-A-RTONE 3A"},  {"250", "4", "14", "E-A-RTONE 3A"},
    {"500", "6", "6", "E-A-RTONE 3A"},   {"1000", "4", "0", "E-A-RTONE 3A"},
    {"2000", "4", "3", "E-A-RTONE 3A"},  {"3000", "2", "4", "E-A-RTONE 3A"},
    {"3150", "2", "4", "E-A-RTONE 3A"},  {"4000", "1", "6", "E-A-RTONE 3A"},
    {"5000", "13", "4", "E-A-RTONE 3A"}, {"6000", "24", "2", "E-A-RTONE 3A"},
    {"6300", "27", "2", "E-A-RTONE 3A"}, {"8000", "39", "0", "E-A-RTONE 3A"},
    {"click", "0", "30", "E-A-RTONE 3A"}, {"ruido_branco", "1", "20", "E-A-RTONE 3A"},
};

// The same fourteen frequencies as the E-A-RTONE 3A rows. They need no figures here, since both
// users of the list pair each one with "0" and "0".
const char* const kB71Frequencias[] = {"125",  "250",  "500",  "1000", "2000", "3000", "3150",
                                       "4000", "5000", "6000", "6300", "8000", "click", "ruido_branco"};

// The key is left out of the column list, so the AUTOINCREMENT column of Relacao_dB numbers the
// row. The order is frequency, SPL, NHL, transducer, and as all four are texts the compiler cannot
// catch a swap.
void insert_relacao(const QString& frequencia, const QString& spl, const QString& nhl, const QString& fone)
{
    exec_sql(QStringLiteral("INSERT INTO Relacao_dB (str_frequencia,str_SPL,str_NHL,str_fone_tipo) VALUES (?,?,?,?)"),
             {frequencia, spl, nhl, fone});
}

// Look-ups that grow with the data, indexed so that opening the rows of one
// patient, consultation or trace does not read whole tables.
const char* const kIndexes[][3] = {
    {"ix_consulta_paciente", "consulta", "id_paciente"},
    {"ix_historicos_consulta", "Consulta_Historicos", "id_indice_consulta"},
    {"ix_lista_exames_consulta", "Consulta_Lista_de_exames", "Id_indice_consulta"},
    {"ix_sinais_lista", "Consulta_Sinais_aquisitados", "Id_indice_lista_exames"},
    {"ix_resultados_sinal", "Consulta_Resultados_analise", "Id_Sinais_Aquisitados"},
    {"ix_roteiros_dados_roteiro", "roteiros_dados", "id_roteiro"},
    {"ix_criterio_dados_criterio", "Criterio_Analise_Dados", "id_criterio_analise"},
    {"ix_criterio_picos_faixa", "Criterio_Analise_Dados_Picos", "id_faixa"},
    {"ix_laudos_consulta", "consulta_laudos", "id_consulta"},
};

// Has to run after the steps that create or rebuild tables. consulta_laudos comes from
// step_report_copies, and dropping Consulta_Resultados_analise to rebuild it also drops its index,
// which is made again here.
void create_indexes()
{
    for (const auto& ix : kIndexes) {
        // A table or column this database does not have is passed over, so one absent table does
        // not keep the other indexes from being made.
        if (!column_exists(QString::fromLatin1(ix[1]), QString::fromLatin1(ix[2])))
            continue;
        QSqlQuery q(cnt_banco());
        // The result is not tested, because an index changes how fast rows are found and not which
        // ones: a failure here does not stop the upgrade. IF NOT EXISTS lets the list run at every
        // start.
        q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(QString::fromLatin1(ix[0]), QString::fromLatin1(ix[1]), QString::fromLatin1(ix[2])));
    }
}

bool has_autoincrement_key(const QString& table, const QString& column)
{
    QSqlQuery q(cnt_banco());
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')))
        throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
    bool integer_key = false;
    bool found = false;
    while (q.next()) {
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0) {
            found = true;
            // Column 5 of table_info is the 1-based place of the column in the primary key, 0 when
            // it is no part of it. SQLite accepts AUTOINCREMENT on an INTEGER PRIMARY KEY alone,
            // so other keys can be turned down before the statement is read.
            integer_key = q.value(5).toInt() == 1 &&
                          q.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        }
    }
    if (!found)
        throw platform::RuntimeError(3265, QStringLiteral("Item cannot be found in the collection corresponding "
                                                          "to the requested name or ordinal."));
    if (!integer_key)
        return false;
    QSqlQuery s(cnt_banco());
    s.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    s.addBindValue(table);
    return s.exec() && s.next() && s.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
}

// Moves the texts of the old consultation columns into the consultation's
// Consulta_Historicos row of exam type 1 (created when missing); a text
// already there is kept and the old one added after it.
void move_old_consultation_texts(const QStringList& old_columns)
{
    QStringList select;
    for (const QString& c : old_columns)
        select << c;
    QSqlQuery q(cnt_banco());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id_indice_consulta,") + select.join(QLatin1Char(',')) +
                QStringLiteral(" FROM consulta")))
        throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
    struct Old {
        qint64 consulta;
        QStringList texts;
    };
    // All the old texts are gathered in memory before anything is written, so the read of consulta
    // is over when the caller drops its columns. SQLite refuses to alter a table that a running
    // statement still reads.
    std::vector<Old> rows;
    while (q.next()) {
        Old o{q.value(0).toLongLong(), {}};
        bool any = false;
        for (int i = 0; i < old_columns.size(); ++i) {
            // Result column 0 is the consultation's key, so old column i is read from i + 1. The
            // texts keep the order of old_columns, and the writing loop below pairs them by the
            // same index.
            o.texts << q.value(i + 1).toString();
            // Blank texts do not count, so a consultation whose old columns hold nothing but
            // spaces or nulls is left out and gets no empty history row.
            any = any || !o.texts.last().trimmed().isEmpty();
        }
        if (any)
            rows.push_back(o);
    }
    q.finish();
    for (const Old& o : rows) {
        QSqlQuery h(cnt_banco());
        h.prepare(QStringLiteral("SELECT id_consulta_historicos FROM Consulta_Historicos "
                                 "WHERE id_indice_consulta=? AND id_tipo_exame=1 ORDER BY id_consulta_historicos LIMIT 1"));
        h.addBindValue(o.consulta);
        if (!h.exec())
            throw platform::RuntimeError(h.lastError().nativeErrorCode().toInt(), h.lastError().databaseText());
        qint64 id = 0;
        if (h.next()) {
            id = h.value(0).toLongLong();
        } else {
            QSqlQuery k(cnt_banco());
            // The next key is worked out here and not left to the store: with 7 as the highest key
            // the new row gets 8, and an empty table starts at 1. The caller's transaction keeps
            // the row and its texts together.
            if (!k.exec(QStringLiteral("SELECT IFNULL(MAX(id_consulta_historicos),0)+1 FROM Consulta_Historicos")) || !k.next())
                throw platform::RuntimeError(k.lastError().nativeErrorCode().toInt(), k.lastError().databaseText());
            id = k.value(0).toLongLong();
            exec_sql(QStringLiteral("INSERT INTO Consulta_Historicos (id_consulta_historicos,id_indice_consulta,"
                                    "id_tipo_exame,Diagnostico,Historia_Clinica,Avaliacao_Final) VALUES (?,?,1,'','','')"),
                     {id, o.consulta});
        }
        h.finish();
        for (int i = 0; i < old_columns.size(); ++i) {
            const QString& text = o.texts[i];
            if (text.trimmed().isEmpty())
                continue;
            // The old column and its new home share the name.
            const QString target = old_columns[i].compare(QLatin1String("diagnostico"), Qt::CaseInsensitive) == 0
                                       ? QStringLiteral("Diagnostico")
                                       : old_columns[i];
            // Three cases: an empty target takes the old text; a target that already contains it
            // stays as it is; otherwise the old text goes on a new line, so "A" with old text "B"
            // becomes "A", CR LF, "B". The text is bound three times, once for each marker before
            // the key's. The second case keeps a text from being added twice.
            exec_sql(QStringLiteral("UPDATE Consulta_Historicos SET %1 = CASE "
                                    "WHEN IFNULL(%1,'')='' THEN ? "
                                    "WHEN instr(%1, ?) > 0 THEN %1 "
                                    "ELSE %1 || char(13,10) || ? END WHERE id_consulta_historicos=?")
                         .arg(target),
                     {text, text, text, id});
        }
    }
}

// Files made by earlier builds declared our own collation on their name
// columns, which no other SQLite tool knows ("no such collation sequence"):
// each such table is rebuilt with plain columns, its rows, keys and indexes
// kept; the collation is named in our queries instead. One savepoint: all
// tables or none.
void step_plain_name_columns()
{
    // Matches the clause with the white space before it, the name quoted or not and in either
    // case, so that removing it leaves "nome TEXT COLLATE NOME_CI," as "nome TEXT,".
    const QRegularExpression colacao(QStringLiteral("\\s+COLLATE\\s+\"?NOME_CI\"?"),
                                     QRegularExpression::CaseInsensitiveOption);
    struct Tabela { QString nome, sql; QStringList indices; };
    std::vector<Tabela> tabelas;
    {
        QSqlQuery q(cnt_banco());
        if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND sql LIKE '%NOME_CI%'")))
            throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
        while (q.next())
            tabelas.push_back({q.value(0).toString(), q.value(1).toString(), {}});
    }
    if (tabelas.empty())
        return;
    // The index statements are collected before any table is dropped, because DROP TABLE takes the
    // table's indexes and their sqlite_master rows with it. Indexes that SQLite makes itself for a
    // UNIQUE or PRIMARY KEY have no text there; the new table's definition brings them back.
    for (Tabela& t : tabelas) {
        QSqlQuery q(cnt_banco());
        q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"));
        q.addBindValue(t.nome);
        if (!q.exec())
            throw platform::RuntimeError(q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText());
        while (q.next())
            t.indices << q.value(0).toString().remove(colacao);
    }
    TransactionGuard guard;
    for (const Tabela& t : tabelas) {
        const QString temporaria = t.nome + QStringLiteral("_sem_colacao");
        QString sql = t.sql;
        sql.remove(colacao);
        // "CREATE TABLE <nome> (": the same definition under the temporary name.
        const qsizetype abre = sql.indexOf(QLatin1Char('('));
        if (abre < 0)
            throw platform::RuntimeError(5, QStringLiteral("Invalid table definition: ") + t.nome);
        // Everything from the first bracket on is reused, so types, keys and AUTOINCREMENT carry
        // over unchanged. The columns therefore stand in the same order in both tables, which the
        // SELECT * of the copy depends on.
        exec_sql(QStringLiteral("CREATE TABLE \"%1\" ").arg(temporaria) + sql.mid(abre));
        exec_sql(QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%2\"").arg(temporaria, t.nome));
        exec_sql(QStringLiteral("DROP TABLE \"%1\"").arg(t.nome));
        exec_sql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(temporaria, t.nome));
        // These statements name the table by its own name, so they can run only after the rename.
        // The old indexes went with the dropped table, which leaves their names free.
        for (const QString& indice : t.indices)
            exec_sql(indice);
    }
    guard.commit();
}

void step_sample_width()
{
    if (!missing(QStringLiteral("SELECT Str_numero_de_bytes_amostra FROM Consulta_Sinais_aquisitados")))
        return;
    // SQLite's BLOB/TEXT columns hold any length, so the signal column needs
    // no widening to a memo, as a Jet database's did: only the width is added.
    TransactionGuard t;
    exec_sql(QStringLiteral("ALTER TABLE Consulta_Sinais_aquisitados ADD COLUMN Str_numero_de_bytes_amostra TEXT"));
    // ADD COLUMN without a default leaves the existing rows null, so they are given their value
    // here. Rows added later are not covered and need theirs from the code that inserts them.
    exec_sql(QStringLiteral("UPDATE Consulta_Sinais_aquisitados SET Str_numero_de_bytes_amostra='2'"));
    t.commit();
}

void step_marker_lines()
{
    if (!missing(QStringLiteral("SELECT str_posicao_X_linha_4 FROM Consulta_Lista_de_exames")))
        return;
    TransactionGuard t;
    for (int line = 4; line <= 8; ++line) {
        const QString column = QStringLiteral("str_posicao_X_linha_%1").arg(line);
        if (!column_exists(QStringLiteral("Consulta_Lista_de_exames"), column))
            exec_sql(QStringLiteral("ALTER TABLE Consulta_Lista_de_exames ADD COLUMN ") + column + QStringLiteral(" TEXT"));
        exec_sql(QStringLiteral("UPDATE Consulta_Lista_de_exames SET ") + column + QStringLiteral("='0'"));
    }
    t.commit();
}

void step_version_2_1_1()
{
    // An opening that fails ends the step quietly and the upgrade goes on. A version text that
    // cannot be read as numbers does not: version_number throws and the run stops at this step.
    if (gfun__Abre_Tabela(kProbe, QStringLiteral("SELECT * FROM informacoes_gerais WHERE id_informacoes_gerais=1")) != 0)
        return;
    const QString versao = recordset(kProbe).text(QStringLiteral("Versao_MDB"));
    gsub__fecha_tabela(kProbe);
    if (version_number(versao) >= version_number(QStringLiteral("2.1.1")))
        return;
    // The clinical texts became memos in 2.1.1; SQLite's TEXT is already
    // unbounded, so only the version is recorded.
    TransactionGuard t;
    exec_sql(QStringLiteral("UPDATE informacoes_gerais SET Versao_MDB='2.1.1' WHERE id_informacoes_gerais=1"));
    t.commit();
}

void step_exam_types_9_and_8()
{
    if (gfun__Abre_Tabela(kProbe, QStringLiteral("SELECT * FROM Tipo_Exame WHERE Id_Tipo_Exame=9")) != 0)
        return;
    const bool has9 = recordset(kProbe).record_count() > 0;
    gsub__fecha_tabela(kProbe);
    TransactionGuard t;
    // Type 9 is added through a recordset, and a refusal to open one for the new row is turned
    // into an exception, so that the guard undoes the step instead of committing it half done.
    if (!has9) {
        if (gfun__Registro_Adiciona(QStringLiteral("qry_tabela_aux3"), QStringLiteral("Tipo_Exame"),
                                    QStringLiteral("Id_Tipo_Exame")) != -1)
            throw platform::RuntimeError(3251, platform::LoadResString(30521));
        Recordset& rs = recordset(QStringLiteral("qry_tabela_aux3"));
        rs.set_value(QStringLiteral("Id_Tipo_Exame"), 9);
        rs.set_value(QStringLiteral("Tipo_Exame"), QStringLiteral("EEG"));
        rs.set_value(QStringLiteral("key"), QStringLiteral("key_eeg"));
        rs.update();
        gsub__fecha_tabela(QStringLiteral("qry_tabela_aux3"));
    }
    if (gfun__Abre_Tabela(kProbe, QStringLiteral("SELECT * FROM Tipo_Exame WHERE Id_Tipo_Exame=8")) == 0) {
        Recordset& rs = recordset(kProbe);
        // Row 8 is written only when one of its two texts differs, so a database that is already
        // right gets no UPDATE at each start.
        if (rs.text(QStringLiteral("Tipo_Exame")) != QLatin1String("VEMP") ||
            rs.text(QStringLiteral("key")) != QLatin1String("key_vemp")) {
            rs.set_value(QStringLiteral("Tipo_Exame"), QStringLiteral("VEMP"));
            rs.set_value(QStringLiteral("key"), QStringLiteral("key_vemp"));
            rs.update();
        }
        gsub__fecha_tabela(kProbe);
    }
    t.commit();
}

void step_last_vemp_trace()
{
    if (!missing(QStringLiteral("SELECT * FROM consulta"), QStringLiteral("str_ultimo_exame_VEMP_selecionado")))
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("ALTER TABLE consulta ADD COLUMN str_ultimo_exame_VEMP_selecionado TEXT"));
    exec_sql(QStringLiteral("UPDATE consulta SET str_ultimo_exame_VEMP_selecionado='0'"));
    t.commit();
}

void step_alerta()
{
    if (!missing(QStringLiteral("SELECT * FROM Alerta"), QStringLiteral("campo")))
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("CREATE TABLE Alerta (id_alerta INTEGER PRIMARY KEY AUTOINCREMENT, campo TEXT, valor TEXT)"));
    // The three rows are made with the table, with an empty `valor`, so that later code can look a
    // row up by its `campo`.
    for (const char* campo : {"boo_exibiu_alerta", "data", "hora"})
        exec_sql(QStringLiteral("INSERT INTO Alerta (campo,valor) VALUES (?,'')"), {QString::fromLatin1(campo)});
    t.commit();
}

void step_manuals_version()
{
    if (!missing(QStringLiteral("SELECT * FROM informacoes_gerais"), QStringLiteral("versao_manuais")))
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("ALTER TABLE informacoes_gerais ADD COLUMN versao_manuais TEXT"));
    exec_sql(QStringLiteral("UPDATE informacoes_gerais SET versao_manuais='0.0.0'"));
    t.commit();
}

void step_transducer()
{
    if (!missing(QStringLiteral("SELECT * FROM Configuracao_Exame"), QStringLiteral("Str_Tipo_de_Fone")))
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("ALTER TABLE Configuracao_Exame ADD COLUMN Str_Tipo_de_Fone TEXT"));
    exec_sql(QStringLiteral("UPDATE Configuracao_Exame SET Str_Tipo_de_Fone='TDH-39'"));
    // Tested apart from the column above, so a Relacao_dB that is already there keeps its rows and
    // is not seeded a second time.
    if (!column_exists(QStringLiteral("Relacao_dB"), QStringLiteral("str_frequencia"))) {
        exec_sql(QStringLiteral("CREATE TABLE Relacao_dB (id_relacao_db INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "str_frequencia TEXT, str_SPL TEXT, str_NHL TEXT, str_fone_tipo TEXT)"));
        for (const auto& r : kRelacaoSeed)
            insert_relacao(QString::fromLatin1(r.frequencia), QString::fromLatin1(r.spl),
                           QString::fromLatin1(r.nhl), QString::fromLatin1(r.fone));
    }
    t.commit();
}

void step_trace_note()
{
    if (!missing(QStringLiteral("SELECT * FROM Consulta_Lista_de_exames"), QStringLiteral("str_Observacao_tracado")))
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("ALTER TABLE Consulta_Lista_de_exames ADD COLUMN str_Observacao_tracado TEXT"));
    t.commit();
}

void step_transducer_names()
{
    // In SQL a null compared with NOT IN is neither true nor false, so rows whose transducer is
    // null are not counted here nor changed by the UPDATE. The two lists of names must stay the
    // same, or the step would either miss rows or run at every start.
    if (gfun__existe_registro(kProbe, QStringLiteral("SELECT * FROM Configuracao_Exame WHERE Str_Tipo_de_Fone "
                                                     "NOT IN ('TDH-39','E-A-RTONE 3A','B-71')")) != 1)
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("UPDATE Configuracao_Exame SET Str_Tipo_de_Fone='TDH-39' "
                            "WHERE Str_Tipo_de_Fone NOT IN ('TDH-39','E-A-RTONE 3A','B-71')"));
    t.commit();
}

void step_exam_type_10()
{
    // Goes on only when the answer is 0, no such row. Any other answer, a failed query included,
    // leaves the table alone.
    if (gfun__existe_registro(kProbe, QStringLiteral("SELECT * FROM Tipo_Exame WHERE Id_Tipo_Exame=10")) != 0)
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("INSERT INTO Tipo_Exame (Id_Tipo_Exame,Tipo_Exame,[key]) VALUES (10,'EOA','key_eoa')"));
    t.commit();
}

// Needs Relacao_dB, so it has to follow step_transducer. Unlike the steps that skip when their
// probe cannot open, this one throws, which ends the upgrade here with the earlier steps kept. One
// B-71 row is enough for it to count as done.
void step_bone_vibrator()
{
    if (gfun__Abre_Tabela(kProbe, QStringLiteral("SELECT * FROM Relacao_dB WHERE str_fone_tipo='B-71'")) != 0)
        throw platform::RuntimeError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const int count = recordset(kProbe).record_count();
    gsub__fecha_tabela(kProbe);
    if (count > 0)
        return;
    TransactionGuard t;
    for (const char* f : kB71Frequencias)
        insert_relacao(QString::fromLatin1(f), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("B-71"));
    t.commit();
}

void step_report_copies()
{
    if (!missing(QStringLiteral("SELECT * FROM consulta_laudos"), QStringLiteral("nome_arquivo")))
        return;
    TransactionGuard t;
    exec_sql(QStringLiteral("CREATE TABLE consulta_laudos (id_consulta_laudos INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "id_consulta INTEGER, nome_arquivo TEXT, data TEXT, hora TEXT, titulo TEXT)"));
    t.commit();
}

void step_default_criterion()
{
    if (!missing(QStringLiteral("SELECT * FROM Criterio_Analise"), QStringLiteral("padrao")))
        return;
    // The column and the seeding go together: a seeding that fails leaves
    // no `padrao`, so the next start seeds again from the beginning.
    TransactionGuard t;
    exec_sql(QStringLiteral("ALTER TABLE Criterio_Analise ADD COLUMN padrao INTEGER"));
    exec_sql(QStringLiteral("UPDATE Criterio_Analise SET padrao=0"));
    const QString aux = QStringLiteral("qry_tabela_aux");
    if (gfun__Abre_Tabela(aux, QStringLiteral("SELECT * FROM Criterio_Analise WHERE id_criterio_analise=1")) != 0)
        throw platform::RuntimeError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const bool found = recordset(aux).record_count() > 0;
    gsub__fecha_tabela(aux);
    // Criterion 1 takes its name and becomes the default only where it exists. The same answer is
    // passed to seed_builtin_criteria, so it has to be read before the seeding adds rows.
    if (found)
        exec_sql(QStringLiteral("UPDATE Criterio_Analise SET padrao=1, Nome='Quorvel-Pirov-Adultos' WHERE id_criterio_analise=1"));
    exec_sql(QStringLiteral("UPDATE Criterio_Analise_Dados SET padrao=0"));
    exec_sql(QStringLiteral("UPDATE Criterio_Analise_Dados SET padrao=1 WHERE id_faixa=1"));
    seed_builtin_criteria(found);
    t.commit();
}

} // namespace

// Finds which of the three old text columns consulta still has, moves their texts and then drops
// the columns, all in one transaction: on a failure the texts and columns are back as they were.
// Errors are reported here and not passed on, so the caller cannot tell from the return that the
// move failed. Once the columns are gone it does nothing.
void gsub__remove_campos_antigos_consulta()
{
    const QString aux = QStringLiteral("qry_tabela_aux");
    try {
        gfun__Abre_Tabela(aux, QStringLiteral("SELECT * FROM consulta LIMIT 1"));
        Recordset& rs = recordset(aux);
        QStringList old_columns;
        if (rs.is_open()) {
            for (const QString& name : rs.field_names()) {
                const QString upper = name.toUpper();
                if (upper == QLatin1String("DIAGNOSTICO") || upper == QLatin1String("HISTORIA_CLINICA") ||
                    upper == QLatin1String("AVALIACAO_FINAL"))
                    old_columns << name;
            }
        }
        // Closed before the transaction, since the column names are already copied and an open
        // read of consulta could block the DROP COLUMN below.
        gsub__fecha_tabela(aux);
        if (old_columns.isEmpty())
            return;
        // Their texts move to Consulta_Historicos before the columns go.
        TransactionGuard t;
        move_old_consultation_texts(old_columns);
        for (const QString& c : old_columns)
            exec_sql(QStringLiteral("ALTER TABLE consulta DROP COLUMN ") + c);
        t.commit();
    } catch (const std::exception& e) {
        gsub__fecha_tabela(aux);
        platform::gsub__erro_padrao(QStringLiteral("gsub__remove_campos_antigos_consulta"), kModulo, e, true);
    }
}

// SQLite cannot add AUTOINCREMENT to an existing column, so the rows are set aside in Temporario,
// the table is made anew and the rows are put back. True means that the key is now, or already
// was, of that kind. A failure is undone by the guard, reported, and returned as false without an
// exception, which lets the upgrade carry on.
bool gsub__Troca_resultado_analise_para_campo_auto_incremento()
{
    const QString table = QStringLiteral("Consulta_Resultados_analise");
    try {
        if (gfun__Abre_Tabela(kProbe, QStringLiteral("SELECT * FROM Consulta_Resultados_analise LIMIT 1")) != 0)
            throw platform::RuntimeError(-2147217865, QStringLiteral("no such table: Consulta_Resultados_analise"));
        gsub__fecha_tabela(kProbe);
        if (has_autoincrement_key(table, QStringLiteral("id_indice_resultados")))
            return true;
        // The key is left out on purpose, so the store numbers the rows afresh in the order of the
        // old keys: 3, 7 and 9 become 1, 2 and 3. A column missing from this list or from the new
        // definition is lost with the old table, so a new column must be named in both.
        const QString columns = QStringLiteral(
            "Id_Sinais_Aquisitados, Id_canal, Pico_analise, Analise, Latencia, Amplitude_resultante, "
            "Latencia_vale, Amplitude_vale, Amplitude_pico");
        TransactionGuard t;
        exec_sql(QStringLiteral("CREATE TABLE Temporario AS SELECT * FROM Consulta_Resultados_analise"));
        exec_sql(QStringLiteral("DROP TABLE Consulta_Resultados_analise"));
        exec_sql(QStringLiteral("CREATE TABLE Consulta_Resultados_analise (id_indice_resultados INTEGER PRIMARY KEY "
                                "AUTOINCREMENT, Id_Sinais_Aquisitados INTEGER, Id_canal INTEGER, Pico_analise INTEGER, "
                                "Analise INTEGER, Latencia REAL, Amplitude_resultante REAL, Latencia_vale REAL, "
                                "Amplitude_vale REAL, Amplitude_pico REAL)"));
        exec_sql(QStringLiteral("INSERT INTO Consulta_Resultados_analise (") + columns + QStringLiteral(") SELECT ") +
                 columns + QStringLiteral(" FROM Temporario ORDER BY id_indice_resultados"));
        exec_sql(QStringLiteral("DROP TABLE Temporario"));
        t.commit();
        return true;
    } catch (const std::exception& e) {
        gsub__fecha_tabela(kProbe);
        platform::gsub__erro_padrao(QStringLiteral("gsub__Troca_resultado_analise_para_campo_auto_incremento"),
                                    kModulo, e, true);
        return false;
    }
}

// Runs the steps in a fixed order, since some build on others: step_bone_vibrator reads the table
// step_transducer makes, and create_indexes follows the rebuilds. A step that throws ends the run,
// while those before it are kept. False means that a step threw, that the connection is closed, or
// that the key rebuild failed though the rest went through.
bool gsub__verifica_tabelas_se_necessitam_alteracao()
{
    if (!main_connection_open()) {
        platform::gsub__erro_padrao(kUpgrade, kModulo, 3704,
                                    QStringLiteral("Operation is not allowed when the object is closed."), true);
        return false;
    }
    bool complete = true;
    // One write to disk for the whole run; each step is a savepoint inside
    // it, undone alone when it fails, and the steps before it are kept.
    std::optional<TransactionGuard> all;
    try {
        all.emplace();
        step_plain_name_columns();
        step_sample_width();
        step_marker_lines();
        step_version_2_1_1();
        step_exam_types_9_and_8();
        step_last_vemp_trace();
        step_alerta();
        step_manuals_version();
        step_transducer();
        // Its own failure is reported by it and does not stop the upgrade.
        complete = gsub__Troca_resultado_analise_para_campo_auto_incremento();
        step_trace_note();
        step_transducer_names();
        step_exam_type_10();
        step_bone_vibrator();
        step_report_copies();
        create_indexes();
        step_default_criterion();
        all->commit();
    } catch (const std::exception& e) {
        // The failed step's own guard has already rolled it back while the exception left the
        // step, so this commit holds just the finished steps. If it fails too, the guard is still
        // open and its destructor undoes the whole run.
        try {
            if (all)
                all->commit();
        } catch (const std::exception&) {
            // Nothing was kept; the report below stands for both.
        }
        // A step that throws can leave its recordsets open, and their names are used again
        // elsewhere, so each name the steps may have opened is closed before the error is shown.
        for (const char* s : {"qry_tabela", "qry_tabela_aux", "qry_tabela_aux3", "qry_criterio_analise",
                              "qry_criterio_analise_dados", "qry_criterio_analise_dados_picos"})
            gsub__fecha_tabela(QString::fromLatin1(s));
        platform::gsub__erro_padrao(kUpgrade, kModulo, e, true);
        return false;
    }
    return complete;
}

// Gives the seed rows of one transducer from the same tables the upgrade writes, in the same
// order: 12 rows for "TDH-39", 14 for "E-A-RTONE 3A" and 14 of zeros for "B-71". The name must
// match exactly, case included; any other gives an empty list.
std::vector<database::SementeRelacaoDb> database::sementes_relacao_db(const QString& fone)
{
    std::vector<SementeRelacaoDb> linhas;
    for (const auto& r : kRelacaoSeed)
        if (fone == QLatin1String(r.fone))
            linhas.push_back({QString::fromLatin1(r.frequencia), QString::fromLatin1(r.spl), QString::fromLatin1(r.nhl)});
    if (fone == QLatin1String("B-71"))
        for (const char* f : kB71Frequencias)
            linhas.push_back({QString::fromLatin1(f), QStringLiteral("0"), QStringLiteral("0")});
    return linhas;
}
