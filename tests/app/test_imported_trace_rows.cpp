// Patient archives of versions 2.1, 2.0 and 1.0 with one trace's rows
// damaged or edited by hand (its list row, its configuration, its signal),
// imported as the operator imports them, through the main menu's import
// window, then opened as the operator opens them, in the records window and
// by its acquisition key. An archive that brings a trace the loader could
// not open is refused whole, with the table and column named, and the
// database keeps every byte; any other comes in with every trace opening,
// as many listed in the acquisition window as the records window counts.
// Archives of 1.0 and 2.0 whose configurations leave a column without a
// value in ordinary cases (a trapezoid, a time window or an ear 1.0 had no
// name for, an amplifier code its tables lack, a 2.0 value left empty, a
// Jet file's empty texts) come in, and every trace shows what it holds.
#include "acquisition/trace_exames.h"
#include "acquisition/trace_record.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app_fixture.h"
#include "arquivo_20.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "exchange/arquivo_10_fixture.h"
#include "jet_escritor.h"
#include "exchange/pacientes_troca.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/zip_archive.h"
#include "records/frm__22_cadastro.h"
#include "records/records_state.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSqlError>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <optional>

using namespace platform;

namespace {

// Version 2.0 as a SQLite file, or as the Jet file version 2.0 wrote.
enum class Versao { v21, v20, v20_jet, v10 };

// One row of the case table at the end. It is an aggregate filled by position, so a new field goes
// last, with a default, or each row of the table has to change. The defaults on the last four
// fields let a refused case stop at `listados`. A case uses either `sql` or `muda_10`, depending
// on its version, and leaves the other empty.
struct ArquivoEditado {
    // Also the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest demands of parameter names.
    const char* nome;
    // Decides three things together in the test: which builder makes the archive, which patient
    // name is expected after the import and which date tab is clicked.
    Versao versao;
    // Goes only to the printed log, and no check reads it.
    const char* onde;  // the table and column edited, with the value put there
    // The edit: statements on the archive database (2.1, 2.0), or a change
    // of the 1.0 consultation.
    QStringList sql;
    // Empty in the case that keeps the consultation as it was; arquivo_10 tests for that before
    // the call.
    std::function<void(arq10::consulta&)> muda_10;
    // Refused: the error the import shows (its procedure and window, number
    // and description) or, when `numero` is 0, this whole message; imported
    // when `descricao` is null, and then the traces the acquisition window
    // lists for BERA.
    const char* procedimento;
    const char* formulario;
    int numero;
    // Null or not, this field chooses the branch of the test. With a text, the case ends after the
    // refusal checks; with null, the archive must come in and the fields below are compared.
    const char* descricao;
    // Two-digit codes in the order of the list's rows, with one blank between them, such as "01 02
    // 03". Compared as one string, so a missing, extra or reordered trace fails.
    const char* listados;
    // Imported: the one message the import gave (none when null), and a
    // row the acquisition window lists (code, window, properties).
    const char* dito = nullptr;
    // Has to equal a whole row as the test joins it, the three columns with " / " between them.
    // For example "02 / 20ms / Orelha-Direita | Click | ..." is code 02, window 20ms and then the
    // properties text to its end.
    const char* mostra = nullptr;
    // Has to equal a whole line as the test writes it, for example "02: ears D, window 10ms, left
    // gain 1mV, left low-pass 5000Hz". The ears part is E, D or ED.
    const char* painel = nullptr;  // the edited trace opened: its ears and panel
    // What its configuration rows hold: "code:Column=value", ';' between.
    const char* guarda = nullptr;
};
// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of the type.
// Without it a failing case would be printed as the raw bytes of the struct, pointers included,
// instead of by its name.
void PrintTo(const ArquivoEditado& c, std::ostream* os) { *os << c.nome; }

// The procedure names and the window name are parts of the expected error text:
// standard_error_text receives them with the number and the description, and the result is
// compared whole with what the import said. A renamed procedure in the import's message has to be
// renamed here too.
const char* const k21 = "sub__processa_importacao_versao_2_1";
const char* const k20 = "sub__processa_importacao_versao_2_0";
const char* const kJanela = "frm__22_cadastro_paciente_importar";

// GoogleTest makes a new object for each case, so the folder and the frame are fresh every time.
// The calibration date and the BERA window are program globals that outlive the object, which is
// why they are saved here and put back in TearDown.
class ImportedTraceRows : public StartFixture, public ::testing::WithParamInterface<ArquivoEditado> {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        // Read after the base class has set up, so that the value put back later is the one the
        // base class left.
        calibracao_antes_ = g_str_data_calibracao;
        // A module calibrated today: the records window's reminder has
        // nothing to say.
        g_str_data_calibracao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    // Undoes the setup in reverse: the frame goes first, while the globals and the base fixture it
    // was built on still stand, then the globals return, and the base class cleans up last.
    void TearDown() override
    {
        frame_.reset();
        g_str_data_calibracao = calibracao_antes_;
        // Holds a value only if iniciar got far enough to save the setting. When an earlier
        // assertion stopped it, there is nothing to put back, and a plain QString would have
        // overwritten the clinic's setting with an empty text.
        if (janela_antes_)
            g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = *janela_antes_;
        StartFixture::TearDown();
    }

    // Runs one statement on the program's own database, with `valores` bound to the question marks
    // in order. A failed ASSERT leaves this helper only, not the function that called it.
    void sql(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.prepare(texto)) << texto.toStdString();
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << texto.toStdString() << q.lastError().text().toStdString();
    }
    // Gives the first column of the first row, or an invalid QVariant when no row matches. As an
    // invalid QVariant also answers isNull, a caller that tests for null catches a missing row and
    // a null column alike. The checks are EXPECT because ASSERT can't be used in a function that
    // returns a value.
    QVariant valor(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        EXPECT_TRUE(q.prepare(texto));
        for (const QVariant& v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // The frame on a database with Ana Souza and her consultation of
    // 01/03/2024: three BERA traces of 20, 40 and 60 dB, each with a signal
    // of two samples and the result of wave V; the records window on her.
    void iniciar()
    {
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        // The frame is initialised, loaded, shown and activated in that order by hand, since the
        // test stands in for the program's startup. The patient, her consultation and the traces
        // are stored between the load and the activation, so they are there before the records
        // window is asked for.
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        // The id 1 is relied on twice: arquivo_21 exports the patient list {1}, and the last
        // assertion of this function expects 1 as the selected patient.
        sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                           "VALUES (1, 'Ana Souza', 2, '1980-05-10')"));
        // This date is the one the 2.1 cases look for as a tab, written there as "01/03/2024".
        sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, "
                           "Id_Ultimo_Tipo_Exame) VALUES (1, 1, 1, '2024-03-01', 1)"));
        // Comes after the consultation the traces belong to. The 2.1 edits count on the ids that
        // result: they reach the signal of trace 2 as Id_Sinais_Aquisitados 102 in the exported
        // archive.
        ASSERT_NO_FATAL_FAILURE(grava_tres_tracados_bera());
        // The clinic keeps BERA at 20 ms: a new trace, and a converted one
        // whose window had no value, takes that.
        janela_antes_ = g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO];
        // Differs on purpose of the check from the 10ms that the untouched 2.0 trace shows: when
        // `v20_window_null` or the zero-length cases list "20ms", the value can only have come
        // from this setting and not from the archive.
        g_ini.exame[EXAME_BERA].str_janela_temporal[CANAL_ESQUERDO] = QStringLiteral("20ms");
        frame_->show();
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        // Selecting Ana also sets the global patient id checked next. A refused import is later
        // expected to leave this same name in the patient list, so the selection is part of what
        // the test verifies.
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
        ASSERT_EQ(g_lng_id_paciente, 1);
    }

    // Ana's archive as this program exports it (version 2.1), her name
    // changed to Carla Prado, with the case's statements run on it; trace 2
    // is the one with Id_Exame 2.
    QString arquivo_21(const QStringList& edicao)
    {
        const QString banco = arquivos_.file(QStringLiteral("montagem/EX_QVR_21.MDB"));
        QDir().mkpath(QFileInfo(banco).path());
        // Exports from the live database, so iniciar must have stored Ana and her traces before
        // this runs.
        exchange::monta_banco_pacientes(banco, {1});
        {
            // The edits use a connection of their own name, apart from the program's. The inner
            // block makes `db` and its queries end before removeDatabase is called below; Qt warns
            // that the connection is still in use, and its queries stop working, if a copy is
            // alive at that point.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edicao"));
            db.setDatabaseName(banco);
            EXPECT_TRUE(db.open());
            // The rename runs before the case's own edits. With another name the imported patient
            // can be told from Ana, who is already in the database: a refusal is checked by
            // counting patients called Carla Prado, which must give 0, and a successful import by
            // finding her selected.
            for (const QString& s : QStringList{QStringLiteral("UPDATE paciente SET nome='Carla Prado'")} + edicao) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
                // An edit whose WHERE matches nothing succeeds in SQL and changes nothing, so the
                // case would import an undamaged archive. Asking for at least one affected row
                // makes a wrong id or column condition show up here instead.
                EXPECT_GT(q.numRowsAffected(), 0) << s.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edicao"));
        const QString zip = arquivos_.file(QStringLiteral("pendrive/ex_01032024.zip"));
        QDir().mkpath(QFileInfo(zip).path());
        // Zipped only after the connection is closed and removed, so the file on disk already has
        // the edits in it.
        ZipCreator z;
        z.ZIPFile = zip;
        z.itens = {banco};
        EXPECT_TRUE(z.criar()) << z.erro().toStdString();
        return zip;
    }
    // The 2.0 test archive, its Ana Souza renamed Dora Lima, with the case's
    // statements run on it; her trace 2 is list row 1001.
    QString arquivo_20(const QStringList& edicao)
    {
        // The fixture builds the database and hands it to this callback for the changes. `edicao`
        // is captured by reference, so the callback is good only during this call.
        return extest20::monta_arquivo_20(arquivos_, [&edicao](QSqlDatabase& db) {
            // Limited to patient 10, whose consultation the cases edit. The zero-length cases
            // change the telephone and address of the same id.
            for (const QString& s : QStringList{QStringLiteral("UPDATE paciente SET Nome='Dora Lima' WHERE id_paciente=10")} +
                                        edicao) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
                // As in arquivo_21, a statement that touches no row fails the case rather than
                // leaving the archive as it was.
                EXPECT_GT(q.numRowsAffected(), 0) << s.toStdString();
            }
        });
    }
    // The 2.0 test archive as `arquivo_20` makes it, written as a Jet file:
    // every table with its columns and rows (dates as Jet dates, the 8-bit
    // samples and EEGs as memos), zipped under the name of a 2.0 archive.
    QString arquivo_20_jet(const QStringList& edicao)
    {
        // Called for the SQLite file it leaves under `montagem`, not for the zip whose path it
        // returns. The edits are therefore made once, in SQL, and the Jet file is a copy of the
        // edited tables, so a case such as `v20_jet_level_null` damages the same value as
        // `v20_level_null`.
        arquivo_20(edicao);
        std::vector<jetesc::tabela> tabelas;
        {
            // A block of its own again, so that the connection and the three kinds of query on it
            // are gone before removeDatabase.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("para_jet"));
            db.setDatabaseName(arquivos_.file(QStringLiteral("montagem/EX_QVR.MDB")));
            EXPECT_TRUE(db.open());
            QSqlQuery nomes(db);
            // By rowid the tables come in the order of their entries in the SQLite schema, and
            // they are written to the Jet file in that order.
            EXPECT_TRUE(nomes.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid")));
            while (nomes.next()) {
                jetesc::tabela t{nomes.value(0).toString(), {}, {}};
                QSqlQuery info(db);
                EXPECT_TRUE(info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.nome)));
                while (info.next()) {
                    const QString nome = info.value(1).toString();
                    const QString tipo = info.value(2).toString().toUpper();
                    // The declared type gives a first choice: INTEGER becomes a long integer, REAL
                    // a double and anything else a text. SQLite has no date or memo type to tell
                    // those columns apart, so the next step replaces the choice by looking at the
                    // column's name.
                    jetesc::tipo jt = tipo == QLatin1String("INTEGER") ? jetesc::tipo::inteiro_longo
                                      : tipo == QLatin1String("REAL")  ? jetesc::tipo::duplo
                                                                       : jetesc::tipo::texto;
                    // Dates are matched by the whole name and signals by a part of it, whatever
                    // the case of the letters. `Sinal_Aquisitado` contains "Sinal" and becomes a
                    // memo, while `id_sinais_aquisitados` doesn't contain it and keeps its integer
                    // type. A new date column in the 2.0 fixture would need its name added here,
                    // or it would be written as its declared type.
                    if (nome.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ||
                        nome.compare(QLatin1String("nascimento"), Qt::CaseInsensitive) == 0)
                        jt = jetesc::tipo::data;
                    else if (nome.contains(QLatin1String("Sinal"), Qt::CaseInsensitive))
                        jt = jetesc::tipo::memo;
                    t.colunas.push_back({nome, jt});
                }
                QSqlQuery linhas(db);
                // SELECT * gives the columns in the order that table_info listed them, which is
                // what lets the loop below pair value k with column k.
                EXPECT_TRUE(linhas.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t.nome)));
                while (linhas.next()) {
                    QVariantList l;
                    for (size_t k = 0; k < t.colunas.size(); ++k) {
                        const QVariant v = linhas.value(int(k));
                        // Only a date that has a value is converted, from the ISO text of the
                        // SQLite file ("2012-03-01") to a QDate. Everything else is passed on as
                        // it was read, Null included, because the cases depend on a Null and a
                        // zero-length text staying different things up to the writer.
                        l << (t.colunas[k].t == jetesc::tipo::data && !v.isNull()
                                  ? QVariant(QDate::fromString(v.toString(), Qt::ISODate))
                                  : v);
                    }
                    t.linhas.push_back(l);
                }
                tabelas.push_back(t);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("para_jet"));
        // An empty result means the writer had no base file to work from, and the message of the
        // check below says which one is missing.
        const QByteArray jet = jetesc::escreve(tabelas);
        EXPECT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
        const QString banco = arquivos_.file(QStringLiteral("jet/EX_QVR.MDB"));
        QDir().mkpath(QFileInfo(banco).path());
        QFile f(banco);
        // The write is inside the same expectation as the open, and it must take every byte; a
        // file cut short would otherwise look like a fault of the import.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(jet) == jet.size());
        // Closed before zipping, so that nothing is left in the buffer of QFile when the archive
        // reads the file.
        f.close();
        const QString zip = arquivos_.file(QStringLiteral("pendrive/ex_07032012_jet.zip"));
        // Clears any archive already at this path, so the new one holds just the Jet file. With
        // none there the call returns false, which doesn't matter.
        QFile::remove(zip);
        ZipCreator z;
        z.ZIPFile = zip;
        z.itens = {banco};
        EXPECT_TRUE(z.criar()) << z.erro().toStdString();
        return zip;
    }
    // Zeca Prado's 1.0 consultation of two traces, changed by the case.
    QString arquivo_10(const std::function<void(arq10::consulta&)>& muda)
    {
        arq10::paciente zeca{7, "Zeca Prado", 1};
        arq10::consulta consulta = arq10::consulta_de_dois_tracados();
        // The unedited case has no function to call, and calling an empty std::function throws.
        // The change is made before the archive is built, so it can touch any row of the
        // consultation, as `v10_code_300` does in three places.
        if (muda)
            muda(consulta);
        const QString zip = arquivos_.file(QStringLiteral("pendrive/pacientes v1.zip"));
        QDir().mkpath(arquivos_.file(QStringLiteral("pendrive")));
        // The patient goes in twice, as an entry of the archive's list and as a full record, and
        // both must carry the id 7 and the same name, so the name is taken from the record.
        arq10::monta_arquivo(arquivos_.file(QStringLiteral("fontes")), zip, {{7, zeca.nome}}, {zeca}, {consulta});
        return zip;
    }

    // The tab of `barra` whose text starts with `texto`, clicked.
    static void clica_aba(QTabBar* barra, const QString& texto)
    {
        ASSERT_NE(barra, nullptr);
        // Stops at the first tab that matches. Comparing the start of the trimmed text lets a tab
        // carry something more after the date or the exam name.
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabText(i).trimmed().startsWith(texto)) {
                // A mouse click at the centre of the tab, not a change of the current index, so
                // the window goes through the same events as with the operator.
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                return;
            }
        // Reached only when no tab matched. It ends this helper alone, so the callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        FAIL() << "no tab " << texto.toStdString();
    }

    // Declared before the frame, so it is destroyed after it: members go in reverse order, and the
    // archive files last as long as anything that may read them.
    testsupport::TempDir arquivos_;
    std::unique_ptr<mdi__22_potencial> frame_;
    QString calibracao_antes_;
    std::optional<QString> janela_antes_;
};

// Each case runs the same path: build the archive, import it through the menu, then split on
// `descricao`. A refused case ends after checking the messages and the database. Any other goes on
// through the records window to the acquisition window, opens each listed trace, and finally
// compares both windows and the loaded traces with the rows in the database.
TEST_P(ImportedTraceRows, ATraceTheLoaderCouldNotOpenRefusesTheArchiveWholeAndEveryOtherOpens)
{
    const ArquivoEditado& c = GetParam();
    // Before the archive is built, since the 2.1 one is an export of the database this fills.
    ASSERT_NO_FATAL_FAILURE(iniciar());
    // The SQLite and the Jet form of a 2.0 archive hold the same patient and date, so past the
    // choice of builder the test treats them as one.
    const bool v20 = c.versao == Versao::v20 || c.versao == Versao::v20_jet;
    const QString zip = c.versao == Versao::v21       ? arquivo_21(c.sql)
                        : c.versao == Versao::v20     ? arquivo_20(c.sql)
                        : c.versao == Versao::v20_jet ? arquivo_20_jet(c.sql)
                                                      : arquivo_10(c.muda_10);
    const QString paciente = c.versao == Versao::v21 ? QStringLiteral("Carla Prado")
                             : v20                   ? QStringLiteral("Dora Lima")
                                                     : QStringLiteral("Zeca Prado");
    const QString dia = c.versao == Versao::v21 ? QStringLiteral("01/03/2024")
                        : v20                   ? QStringLiteral("01/03/2012")
                                                : QStringLiteral("02/01/2002");

    PromptScript script;
    // Returns the SHA-256 of the database before and after the import, while `script` collects the
    // messages shown on the way. The comparison of the two sums is what proves that a refusal
    // wrote nothing.
    const somas_importacao soma = importa_pelo_menu(*frame_, script, zip, paciente, c.nome);
    const QStringList ditas = script.message_texts();
    std::printf("[import] %s | %s | said: %s | sha256 %s -> %s\n", c.nome, c.onde,
                qPrintable(ditas.isEmpty() ? QStringLiteral("nothing") : ditas.join(QStringLiteral(" / "))),
                qPrintable(soma.antes), qPrintable(soma.depois));
    // Two empty sums would be equal and a refused case would pass without having looked at the
    // database, so the first one must exist.
    ASSERT_FALSE(soma.antes.isEmpty());

    if (c.descricao) {
        // With `numero` 94 and a column's description, for instance, the expected text is built by
        // the same standard_error_text the program has, so the test fixes the parts of the message
        // and not its layout.
        const QString recusa =
            c.numero == 0 ? QString::fromUtf8(c.descricao)
                          : standard_error_text(QString::fromLatin1(c.procedimento), QString::fromLatin1(c.formulario),
                                                c.numero, QString::fromUtf8(c.descricao));
        // The whole list is compared: the error first, then the program's string 1096 with a tab
        // after it, and no third message. An import that stopped twice, or stayed silent after the
        // error, would fail here.
        EXPECT_EQ(ditas, QStringList({recusa, LoadResString(1096) + QLatin1Char('\t')}));
        EXPECT_EQ(soma.depois, soma.antes) << "the database changed";
        // Told apart by name, which is why each builder uses a patient that is not Ana. It repeats
        // in the terms of the table what the equal sums say in bytes.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM paciente WHERE nome=?"), {paciente}).toInt(), 0);
        // The records window stays on the patient it had.
        EXPECT_EQ(frame_->cadastro()->dtc__lista_pacientes_texto(), QStringLiteral("Ana Souza"));
        return;
    }

    // Without `dito` the import must be silent. Only `v10_amplifier_of_7` sets it: the short
    // amplifier text brings up error 5, yet the archive still comes in and the checks below go on.
    EXPECT_EQ(ditas, c.dito ? QStringList{QString::fromUtf8(c.dito)} : QStringList{});
    // The opposite of the refusal check: a silent import that stored nothing would otherwise get
    // this far.
    EXPECT_NE(soma.depois, soma.antes);
    frm__22_cadastro* cadastro = frame_->cadastro();
    ASSERT_NE(cadastro, nullptr);
    // The import itself moves the records window to the patient it brought. This is an ASSERT
    // because the tabs clicked next belong to that patient, and on another one the results would
    // say nothing about the archive.
    ASSERT_EQ(cadastro->dtc__lista_pacientes_texto(), paciente);
    // The date goes first: it selects the consultation, whose exams the second row of tabs then
    // shows. The global consultation index used by the queries below comes from this selection.
    ASSERT_NO_FATAL_FAILURE(clica_aba(cadastro->findChild<QTabBar*>(QStringLiteral("tab__data_consultas")), dia));
    ASSERT_NO_FATAL_FAILURE(clica_aba(cadastro->findChild<QTabBar*>(QStringLiteral("tab__exames")), QStringLiteral("BERA")));
    auto* contagem = cadastro->findChild<QLabel*>(QStringLiteral("lbe__detalhe_qtd_tracados"));
    ASSERT_NE(contagem, nullptr);
    // Copied now, while the records window is in front, and compared with the database near the
    // end.
    const QString contados = contagem->text();

    // Drops what the import said, so that the check after opening the acquisition window sees only
    // the messages of that step.
    script.clear();
    cadastro->tlb__cadastro_ButtonClick(QStringLiteral("key_aquisicao"));
    frm__22_aquisicao* janela = frame_->aquisicao();
    ASSERT_NE(janela, nullptr);
    // Lets posted events and the first layout run before the list is read; a message raised from a
    // posted event is caught by the check below as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    QStringList listados;
    QStringList linhas;
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = janela->lsv__exames->topLevelItem(i);
        listados << it->text(0).trimmed();
        linhas << it->text(0).trimmed() + QStringLiteral(" / ") + it->text(1) + QStringLiteral(" / ") + it->text(2);
    }
    std::printf("[import] %s: the records window counts %s BERA traces, the acquisition window lists %s\n", c.nome,
                qPrintable(contados), qPrintable(listados.join(QLatin1Char(' '))));
    for (const QString& l : linhas)
        std::printf("[import] %s:   %s\n", c.nome, qPrintable(l));
    // Fixes the codes and their order, not only how many there are. In `v21_code_1_of_mlr` trace 2
    // becomes code 1 of type 2, so the BERA list must read "01 03", with the moved trace neither
    // shown nor taken for BERA's own 01.
    EXPECT_EQ(listados.join(QLatin1Char(' ')), QString::fromLatin1(c.listados));
    if (c.mostra)
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(c.mostra))) << linhas.join('\n').toStdString();
    // Each listed trace opened as the operator opens it, by a double click
    // on its row: it becomes the selected trace, with its ears and settings
    // in the panel, and nothing to say.
    const auto texto_de = [janela](const char* nome) {
        const auto* cbo = janela->findChild<QComboBox*>(QString::fromLatin1(nome));
        // A box that isn't found gives "?" rather than a null pointer. An existing box with no
        // text gives an empty string, which is what the 2.0 cases expect for the gain and the
        // low-pass, so the two can't be mixed up.
        return cbo ? cbo->currentText() : QStringLiteral("?");
    };
    QStringList abertos;
    for (int i = 0; i < janela->lsv__exames->topLevelItemCount(); ++i) {
        // Fetched again on each round, and its code and place are copied before the clicks. After
        // the double click only the copies are used, so nothing here relies on the item living
        // through the opening of a trace.
        QTreeWidgetItem* it = janela->lsv__exames->topLevelItem(i);
        const QString codigo = it->text(0).trimmed();
        // The rectangle read next is in viewport coordinates, and for a row scrolled out of sight
        // it would lie outside the visible area, where the clicks would miss it.
        janela->lsv__exames->scrollToItem(it);
        const QRect r = janela->lsv__exames->visualItemRect(it);
        script.clear();
        // The clicks go to the viewport, the widget that receives the mouse in a Qt item view;
        // sent to the tree itself they would not reach the row. The single click comes before the
        // double click, as from a hand on the mouse.
        QTest::mouseClick(janela->lsv__exames->viewport(), Qt::LeftButton, {}, r.center());
        testsupport::clique_duplo(janela->lsv__exames->viewport(), r.center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.message_texts().isEmpty()) << codigo.toStdString() << ": "
                                                      << script.message_texts().join('\n').toStdString();
        // Compared as numbers, so that "02" in the list and "2" in the box count as the same
        // trace.
        EXPECT_EQ(janela->cbo__tracados->currentText().toInt(), codigo.toInt());
        const QAction* e = janela->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_esquerdo"));
        const QAction* d = janela->tecla(QStringLiteral("tlb__ouvido_estimular"), QStringLiteral("key_direito"));
        // All six values go in one call of arg, which replaces the markers in a single pass, so a
        // percent sign inside a value would stay as it is. With both ear keys pressed the text has
        // "ears ED", as `v20_ear_null` expects.
        abertos << QStringLiteral("%1: ears %2%3, window %4, left gain %5, left low-pass %6")
                       .arg(codigo, e && e->isChecked() ? QStringLiteral("E") : QString(),
                            d && d->isChecked() ? QStringLiteral("D") : QString(), texto_de("cbo__janela_temporal"),
                            texto_de("cbo__ganho_canal_esquerdo_aquisicao"),
                            texto_de("cbo__passa_baixas_canal_esquerdo_aquisicao"));
        std::printf("[import] %s:   opened %s\n", c.nome, qPrintable(abertos.back()));
    }
    if (c.painel)
        EXPECT_TRUE(abertos.contains(QString::fromUtf8(c.painel))) << abertos.join('\n').toStdString();
    // What the edited traces' configurations hold, every column a value.
    for (const QString& item : QString::fromUtf8(c.guarda ? c.guarda : "").split(';', Qt::SkipEmptyParts)) {
        // Takes "2:Str_Trapezio_Duracao=---" apart: the part before the colon is the trace code 2,
        // then up to the equals sign the column, then the expected text "---". Nothing after the
        // equals sign, as in "1:Str_Click_Polaridade=", means that an empty text is expected.
        const QString codigo = item.section(':', 0, 0);
        const QString coluna = item.section(':', 1).section('=', 0, 0);
        const QString esperado = item.section('=', 1);
        // A column name can't be bound as a value, so it is written into the statement. Reading
        // the row, not the window, also reaches traces that are not listed:
        // `v20_tone_duration_null` checks trace 2 of the 2.0 archive, which was never acquired.
        const QVariant v = valor(QStringLiteral("SELECT c.%1 FROM Consulta_Lista_de_exames l JOIN Configuracao_Exame c "
                                                "ON c.Id_Configuracao_Exame=l.Id_Configuracao_Exame WHERE "
                                                "l.Id_indice_consulta=? AND l.Id_Tipo_Exame=1 AND l.Id_Exame=?")
                                     .arg(coluna),
                                 {g_lng_id_indice_consulta, codigo.toInt()});
        // Has to be asked apart from the comparison: a Null also turns into an empty string, so it
        // would pass where an empty text is expected.
        EXPECT_FALSE(v.isNull()) << item.toStdString();
        EXPECT_EQ(v.toString(), esperado) << item.toStdString();
    }
    // The records window counts the consultation's BERA traces; the
    // acquisition window lists those of them that hold a signal, each one.
    const int bera = valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames WHERE Id_indice_consulta=? "
                                          "AND Id_Tipo_Exame=1"),
                           {g_lng_id_indice_consulta})
                         .toInt();
    // EXISTS counts a trace once however many signal rows it has. Trace 1 of the 2.0 archive has
    // signals on both channels, and a join would count it twice.
    const int com_sinal =
        valor(QStringLiteral("SELECT COUNT(*) FROM Consulta_Lista_de_exames l WHERE Id_indice_consulta=? AND "
                             "Id_Tipo_Exame=1 AND EXISTS (SELECT 1 FROM Consulta_Sinais_aquisitados s WHERE "
                             "s.Id_indice_lista_exames=l.Id_indice_lista_exames)"),
              {g_lng_id_indice_consulta})
            .toInt();
    // The label shows at least two digits, filled with zeros, so 3 traces read "03".
    EXPECT_EQ(contados, QStringLiteral("%1").arg(bera, 2, 10, QLatin1Char('0')));
    // For the 2.0 archive this is smaller than the count above: its trace 2 has no signal, so the
    // records window counts it and the acquisition window leaves it out.
    EXPECT_EQ(listados.size(), com_sinal);
    // Every trace stored for the consultation opened, of whatever type, and
    // every one with a signal row shows its curve.
    QSqlQuery q(database::cnt_banco());
    // Not limited to BERA, unlike the queries above, so a trace moved to another type, as in
    // `v21_code_1_of_mlr`, is checked here although the window didn't list it. The third column
    // tells whether the trace has any signal row.
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT Id_Tipo_Exame, Id_Exame, EXISTS (SELECT 1 FROM "
                                         "Consulta_Sinais_aquisitados s WHERE s.Id_indice_lista_exames="
                                         "l.Id_indice_lista_exames) FROM Consulta_Lista_de_exames l "
                                         "WHERE Id_indice_consulta=?")));
    q.addBindValue(g_lng_id_indice_consulta);
    ASSERT_TRUE(q.exec());
    int tracados = 0;
    while (q.next()) {
        ++tracados;
        // The loaded traces are found by exam type and code, the two values the range cases push
        // out of bounds (type 12, code 300). A row whose trace was not loaded shows up as a
        // different Id_exame.
        const typ__ondas& o = g_ondas(q.value(0).toInt(), q.value(1).toInt());
        // The loaded code is a text without leading zeros, "2" and not the "02" of the list, so it
        // is compared with the plain text of the column.
        EXPECT_EQ(o.Id_exame, q.value(1).toString()) << q.value(0).toInt() << "/" << q.value(1).toInt();
        // Checked both ways: a signal row must give a curve, and a trace never acquired must not
        // claim one.
        EXPECT_EQ(o.boo_possui_sinal, q.value(2).toBool()) << q.value(0).toInt() << "/" << q.value(1).toInt();
    }
    // Keeps the loop above from passing on no rows at all while the window lists traces.
    EXPECT_GE(tracados, listados.size());
}

// The refusals fall into four numbers: 94 for a value that is Null or has no characters, 9 for a
// code or type out of range, 13 for one of the wrong kind, and 3022 for a second trace with the
// same type and code. For imported cases the panel and the row are checked apart because they can
// differ: in `v10_low_pass_code_3` the row holds "---" while the panel shows 5000Hz.
const ArquivoEditado kCasos[] = {
    // Version 2.1, as this program exports it, and with one edit on trace 2.
    {"v21_as_exported", Versao::v21, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01 02 03"},
    {"v21_range_null", Versao::v21, "Consulta_Lista_de_exames.Id_faixa = NULL",
     {"UPDATE Consulta_Lista_de_exames SET Id_faixa=NULL WHERE Id_Exame=2"}, {}, k21, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Id_faixa)", nullptr},
    {"v21_criterion_null", Versao::v21, "Consulta_Lista_de_exames.Id_Criterio_Analise = NULL",
     {"UPDATE Consulta_Lista_de_exames SET Id_Criterio_Analise=NULL WHERE Id_Exame=2"}, {}, k21, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Id_Criterio_Analise)", nullptr},
    {"v21_shown_ear_null", Versao::v21, "Consulta_Lista_de_exames.Str_Ouvido_visualizado = NULL",
     {"UPDATE Consulta_Lista_de_exames SET str_ouvido_visualizado=NULL WHERE Id_Exame=2"}, {}, k21, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Str_Ouvido_visualizado)", nullptr},
    {"v21_code_300", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = 300",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame=300 WHERE Id_Exame=2"}, {}, k21, kJanela, 9,
     "Subscript out of range (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v21_type_12", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = 12",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=12 WHERE Id_Exame=2"}, {}, k21, kJanela, 9,
     "Subscript out of range (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_stimulus_null", Versao::v21, "Configuracao_Exame.Str_Estimulo = NULL",
     {"UPDATE Configuracao_Exame SET Str_Estimulo=NULL WHERE Id_Configuracao_Exame=(SELECT Id_Configuracao_Exame "
      "FROM Consulta_Lista_de_exames WHERE Id_Exame=2)"},
     {}, k21, kJanela, 94, "Invalid use of Null (Configuracao_Exame.Str_Estimulo)", nullptr},
    // A level of no characters: listed at 0 dB and left out of the page.
    {"v21_stimulus_zero_length", Versao::v21, "Configuracao_Exame.Str_Estimulo = ''",
     {"UPDATE Configuracao_Exame SET Str_Estimulo='' WHERE Id_Configuracao_Exame=(SELECT Id_Configuracao_Exame "
      "FROM Consulta_Lista_de_exames WHERE Id_Exame=2)"},
     {}, k21, kJanela, 94, "Invalid use of Null (Configuracao_Exame.Str_Estimulo)", nullptr},
    // A rate of no characters: no number for the list nor the exam editor,
    // and left out of the page's stimulus properties; refused as a null one.
    {"v21_rate_null", Versao::v21, "Configuracao_Exame.Str_Frequencia = NULL",
     {"UPDATE Configuracao_Exame SET Str_Frequencia=NULL WHERE Id_Configuracao_Exame=(SELECT Id_Configuracao_Exame "
      "FROM Consulta_Lista_de_exames WHERE Id_Exame=2)"},
     {}, k21, kJanela, 94, "Invalid use of Null (Configuracao_Exame.Str_Frequencia)", nullptr},
    {"v21_rate_zero_length", Versao::v21, "Configuracao_Exame.Str_Frequencia = ''",
     {"UPDATE Configuracao_Exame SET Str_Frequencia='' WHERE Id_Configuracao_Exame=(SELECT Id_Configuracao_Exame "
      "FROM Consulta_Lista_de_exames WHERE Id_Exame=2)"},
     {}, k21, kJanela, 94, "Invalid use of Null (Configuracao_Exame.Str_Frequencia)", nullptr},
    {"v21_two_rows_of_code_1", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = 1 (twice)",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame=1 WHERE Id_Exame=2"}, {}, k21, kJanela, 3022,
     "The changes you requested to the table were not successful because they would create duplicate values in the "
     "index, primary key, or relationship. (Consulta_Lista_de_exames.Id_Exame=1)",
     nullptr},
    {"v21_samples_zero_length", Versao::v21, "Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado = X''",
     {"UPDATE Consulta_Sinais_aquisitados SET Str_Sinal_Aquisitado=X'' WHERE Id_Sinais_Aquisitados=102"}, {}, k21,
     kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado)", nullptr},
    {"v21_count_zero_length", Versao::v21, "Consulta_Sinais_aquisitados.Str_Estimulos_Gerados = X''",
     {"UPDATE Consulta_Sinais_aquisitados SET Str_Estimulos_Gerados=X'' WHERE Id_Sinais_Aquisitados=102"}, {}, k21,
     kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Estimulos_Gerados)", nullptr},
    {"v21_full_scale_zero_length", Versao::v21, "Consulta_Sinais_aquisitados.Str_Fundo_Escala_Sinal_Aquisitado = X''",
     {"UPDATE Consulta_Sinais_aquisitados SET Str_Fundo_Escala_Sinal_Aquisitado=X'' WHERE Id_Sinais_Aquisitados=102"},
     {}, k21, kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Fundo_Escala_Sinal_Aquisitado)",
     nullptr},
    // A type or code Qt's conversion reads as a number but the loads' SQL
    // never matches (a blob, digits beside a no-break or an em space): the
    // trace would be stored and never listed, or listed without its curve.
    {"v21_type_blob", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = X'31'",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=X'31' WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_type_nbsp", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = '1' || U+00A0",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame='1'||char(160) WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_type_em_space", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = U+2003 || '1'",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=char(8195)||'1' WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v21_code_blob", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = X'32'",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame=X'32' WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v21_code_nbsp", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = '2' || U+00A0",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame='2'||char(160) WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v21_code_em_space", Versao::v21, "Consulta_Lista_de_exames.Id_Exame = '2' || U+2003",
     {"UPDATE Consulta_Lista_de_exames SET Id_Exame='2'||char(8195) WHERE Id_Exame=2"}, {}, k21, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    // What the loader takes as it is: a zero-length remark (read as empty),
    // the same code under another exam type.
    {"v21_remark_zero_length", Versao::v21, "Consulta_Lista_de_exames.str_Observacao_tracado = X''",
     {"UPDATE Consulta_Lista_de_exames SET str_Observacao_tracado=X'' WHERE Id_Exame=2"}, {}, nullptr, nullptr, 0,
     nullptr, "01 02 03"},
    {"v21_code_1_of_mlr", Versao::v21, "Consulta_Lista_de_exames.Id_Tipo_Exame = 2, Id_Exame = 1",
     {"UPDATE Consulta_Lista_de_exames SET Id_Tipo_Exame=2, Id_Exame=1 WHERE Id_Exame=2"}, {}, nullptr, nullptr, 0,
     nullptr, "01 03"},
    // Version 2.0, as version 2.0 wrote it, and with one edit on trace 2.
    // Trace 2 was never acquired: the acquisition window lists trace 1 only.
    {"v20_as_written", Versao::v20, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01"},
    {"v20_criterion_null", Versao::v20, "consulta_lista_de_exames.id_criterio_analise = NULL",
     {"UPDATE consulta_lista_de_exames SET id_criterio_analise=NULL WHERE id_indice_lista_exames=1001"}, {}, k20,
     kJanela, 94, "Invalid use of Null (Consulta_Lista_de_exames.Id_Criterio_Analise)", nullptr},
    {"v20_code_null", Versao::v20, "consulta_lista_de_exames.id_exame = NULL",
     {"UPDATE consulta_lista_de_exames SET id_exame=NULL WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela, 94,
     "Invalid use of Null (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v20_type_null", Versao::v20, "consulta_lista_de_exames.Id_Tipo_Exame = NULL",
     {"UPDATE consulta_lista_de_exames SET Id_Tipo_Exame=NULL WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela,
     94, "Invalid use of Null (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v20_two_rows_of_code_1", Versao::v20, "consulta_lista_de_exames.id_exame = 1 (twice)",
     {"UPDATE consulta_lista_de_exames SET id_exame=1 WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela, 3022,
     "The changes you requested to the table were not successful because they would create duplicate values in the "
     "index, primary key, or relationship. (Consulta_Lista_de_exames.Id_Exame=1)",
     nullptr},
    {"v20_type_blob", Versao::v20, "consulta_lista_de_exames.Id_Tipo_Exame = X'31'",
     {"UPDATE consulta_lista_de_exames SET Id_Tipo_Exame=X'31' WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela,
     13, "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v20_type_em_space", Versao::v20, "consulta_lista_de_exames.Id_Tipo_Exame = '1' || U+2003",
     {"UPDATE consulta_lista_de_exames SET Id_Tipo_Exame='1'||char(8195) WHERE id_indice_lista_exames=1001"}, {}, k20,
     kJanela, 13, "Type mismatch (Consulta_Lista_de_exames.Id_Tipo_Exame)", nullptr},
    {"v20_code_blob", Versao::v20, "consulta_lista_de_exames.id_exame = X'32'",
     {"UPDATE consulta_lista_de_exames SET id_exame=X'32' WHERE id_indice_lista_exames=1001"}, {}, k20, kJanela, 13,
     "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v20_code_nbsp", Versao::v20, "consulta_lista_de_exames.id_exame = '2' || U+00A0",
     {"UPDATE consulta_lista_de_exames SET id_exame='2'||char(160) WHERE id_indice_lista_exames=1001"}, {}, k20,
     kJanela, 13, "Type mismatch (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    {"v20_samples_zero_length", Versao::v20, "consulta_sinais_aquisitados.Sinal_Aquisitado = X''",
     {"UPDATE consulta_sinais_aquisitados SET Sinal_Aquisitado=X'' WHERE id_sinais_aquisitados=5001"}, {}, k20,
     kJanela, 94, "Invalid use of Null (Consulta_Sinais_aquisitados.Str_Sinal_Aquisitado)", nullptr},
    // Version 1.0, as 1.0 kept it, and with one edit on trace 2.
    {"v10_as_kept", Versao::v10, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01 02"},
    {"v10_channel_code_A", Versao::v10, "Sinais aquisitados.Código do Canal = 'A'", {},
     [](arq10::consulta& c) { c.sinais[2].canal = QStringLiteral("A"); }, "fun__inclui_Sinais_aquisitados_versao_1_0",
     "frm__importar", 13, "Type mismatch (Sinais aquisitados.Código do Canal)", nullptr},
    {"v10_code_300", Versao::v10, "Lista de exames.Código do Exame = 300", {},
     [](arq10::consulta& c) {
         // The code is changed in the trace, its signal and its result alike, so the three still
         // refer to each other and the range of the code is the only thing left to refuse.
         c.exames[1].codigo = 300;
         // The indexes count from 0 and don't run in step: trace 2 is `exames[1]`, but its signal
         // is the third row.
         c.sinais[2].exame = 300;
         c.resultados[1].exame = 300;
     },
     "sub__processa_importacao_versao_1_0", "frm__importar", 9,
     "Subscript out of range (Consulta_Lista_de_exames.Id_Exame)", nullptr},
    // What the 1.0 decoding leaves without a value in an ordinary exam, on
    // trace 2 (its signal on the left channel).
    {"v10_trapezoid_code_6", Versao::v10, "Lista de exames.Configuração do Tom = 6,0,0,30,40,30", {},
     [](arq10::consulta& c) { c.exames[1].tom = arq10::codigos({6, 0, 0, 30, 40, 30}); }, nullptr, nullptr, 0,
     nullptr, "01 02",
     nullptr, "02 / 10ms / Orelha-Direita | Trapezio | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Polaridade:Alternada | Duração:--- | S:30 | D:30 | P: 40 | "
     "Fone:TDH-39",
     "02: ears D, window 10ms, left gain 1mV, left low-pass 5000Hz",
     "2:Str_Trapezio_Duracao=---;2:Str_Trapezio_Subida=30"},
    {"v10_trapezoid_code_7", Versao::v10, "Lista de exames.Configuração do Tom = 7,0,0,10,80,10", {},
     [](arq10::consulta& c) { c.exames[1].tom = arq10::codigos({7, 0, 0, 10, 80, 10}); }, nullptr, nullptr, 0,
     nullptr, "01 02",
     nullptr, "02 / 10ms / Orelha-Direita | Trapezio | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Polaridade:Alternada | Duração:--- | S:10 | D:10 | P: 80 | "
     "Fone:TDH-39",
     "02: ears D, window 10ms, left gain 1mV, left low-pass 5000Hz",
     "2:Str_Trapezio_Duracao=---;2:Str_Trapezio_Plato=80"},
    {"v10_window_20", Versao::v10, "Lista de exames.Configuração do Exame, window = 20", {},
     [](arq10::consulta& c) { c.exames[1].texto = arq10::texto_exame({{19, 20}}); }, nullptr, nullptr, 0, nullptr,
     "01 02",
     nullptr, "02 / 20ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Duração:100uS | Polaridade:Alternada | Fone:TDH-39",
     "02: ears D, window 20ms, left gain 1mV, left low-pass 5000Hz",
     "2:Str_Janela_Temporal=20ms"},
    {"v10_ear_E", Versao::v10, "Lista de exames.Configuração do Exame, ear = 'E'", {},
     [](arq10::consulta& c) { c.exames[1].texto = arq10::texto_exame({{13, 'E'}}); }, nullptr, nullptr, 0, nullptr,
     "01 02",
     nullptr, "02 / 10ms / Orelha-Esquerda | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Duração:100uS | Polaridade:Alternada | Fone:TDH-39",
     "02: ears E, window 10ms, left gain 1mV, left low-pass 5000Hz", "2:str_ouvido=Esquerdo"},
    {"v10_low_pass_code_3", Versao::v10, "Lista de exames.Configuração do Amplificador, left low-pass = 3", {},
     [](arq10::consulta& c) { c.exames[1].amplificador = arq10::codigos({9, 12, 0, 1, 3, 8, 1, 0}); }, nullptr,
     nullptr, 0, nullptr, "01 02",
     nullptr, "02 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Duração:100uS | Polaridade:Alternada | Fone:TDH-39",
     "02: ears D, window 10ms, left gain 1mV, left low-pass 5000Hz",
     "2:Str_Canal_Esquerdo_Filtro_Passa_Baixas=---;"
     "2:Str_Canal_Direito_Filtro_Passa_Baixas=20Hz"},
    {"v10_gain_code_8", Versao::v10, "Lista de exames.Configuração do Amplificador, left gain = 8", {},
     [](arq10::consulta& c) { c.exames[1].amplificador = arq10::codigos({8, 12, 0, 1, 15, 8, 1, 0}); }, nullptr,
     nullptr, 0, nullptr, "01 02",
     nullptr, "02 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Duração:100uS | Polaridade:Alternada | Fone:TDH-39",
     "02: ears D, window 10ms, left gain 1mV, left low-pass 5000Hz",
     "2:Str_Canal_Esquerdo_Fundo_Escala=---;2:Str_Canal_Direito_Fundo_Escala=100µV"},
    {"v10_amplifier_of_7", Versao::v10, "Lista de exames.Configuração do Amplificador of 7 characters", {},
     [](arq10::consulta& c) { c.exames[1].amplificador = arq10::codigos({9, 12, 0, 1, 15, 8, 1}); }, nullptr,
     nullptr, 0, nullptr, "01 02",
     "Erro:5 (Invalid procedure call or argument) no procedimento [Fun__retorna_configuracao_amplificador] do "
     "Formulário Formulário: [frm__importar]",
     "02 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | "
     "Freq.:17,1 estim/s | Duração:100uS | Polaridade:Alternada | Fone:TDH-39",
     "02: ears D, window 10ms, left gain 1mV, left low-pass 5000Hz",
     "2:Str_Canal_Esquerdo_Filtro_Notch=SIM;2:Str_Canal_Direito_Filtro_Notch=---"},
    // A tone text left empty, as a Null one: no tone configuration.
    {"v10_tone_text_empty", Versao::v10, "Lista de exames.Configuração do Tom = ''", {},
     [](arq10::consulta& c) { c.exames[1].tom = QByteArray(""); }, nullptr, nullptr, 0, nullptr, "01 02", nullptr,
     "02 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:2000 | Freq.:17,1 estim/s | "
     "Duração:100uS | Polaridade:Alternada | Fone:TDH-39",
     nullptr, "2:Str_Tom_Envoltoria=---"},
    // A 2.0 value left empty (Null): in the click of trace 1 (its signals
    // on both channels), in the same made a tone, or in the trapezoid of
    // trace 2 (never acquired: it opens, unlisted).
    {"v20_masking_null", Versao::v20, "configuracao_exame.Ruido_Intensidade = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Ruido_Intensidade=NULL WHERE id_Configuracao_exame=1"}, {}, nullptr, nullptr, 0,
     nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade:Rarefacao | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Mascaramento=---"},
    {"v20_click_duration_null", Versao::v20, "configuracao_exame.Estimulo_Duracao = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Estimulo_Duracao=NULL WHERE id_Configuracao_exame=1"}, {}, nullptr, nullptr, 0,
     nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:---uS | Polaridade:Rarefacao | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Click_Duracao=---"},
    {"v20_window_null", Versao::v20, "configuracao_exame.Janela_analise = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Janela_analise=NULL WHERE id_Configuracao_exame=1"}, {}, nullptr, nullptr, 0,
     nullptr, "01",
     nullptr, "01 / 20ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade:Rarefacao | Fone:TDH-39",
     "01: ears D, window 20ms, left gain , left low-pass ",
     "1:Str_Janela_Temporal=20ms"},
    {"v20_noise_limit_null", Versao::v20, "configuracao_exame.Ruido_Limite = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Ruido_Limite=NULL WHERE id_Configuracao_exame=1"}, {}, nullptr, nullptr, 0,
     nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade:Rarefacao | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Limite_Ruido=---"},
    {"v20_ear_null", Versao::v20, "configuracao_exame.Estimulo_Ouvido = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Estimulo_Ouvido=NULL WHERE id_Configuracao_exame=1"}, {}, nullptr, nullptr, 0,
     nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Ambas | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade:Rarefacao | Fone:TDH-39",
     "01: ears ED, window 10ms, left gain , left low-pass ",
     "1:Str_Ouvido=Ambos"},
    {"v20_tone_frequency_null", Versao::v20, "configuracao_exame.Tom_Frequencia = NULL (trace 1, a tone)",
     {"UPDATE configuracao_exame SET Estimulo_Tipo='Tom', Tom_Frequencia=NULL WHERE id_Configuracao_exame=1"}, {},
     nullptr, nullptr, 0, nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Tom | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Polaridade:Compressao | Envoltória:Blackman | Tom:---Hz | Ciclos:4 | "
     "S:2 | D:2 | P:0 | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Tom_Frequencia=---"},
    {"v20_tone_duration_null", Versao::v20, "configuracao_exame.Tom_Duracao = NULL (trace 1, a tone; the trapezoid)",
     {"UPDATE configuracao_exame SET Estimulo_Tipo='Tom', Tom_Duracao=NULL WHERE id_Configuracao_exame=1",
      "UPDATE configuracao_exame SET Tom_Duracao=NULL WHERE id_Configuracao_exame=2"},
     {}, nullptr, nullptr, 0, nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Tom | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Polaridade:Compressao | Envoltória:Blackman | Tom:1000Hz | S:2 | "
     "D:2 | P:0 | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Tom_Ciclos=---;2:Str_Trapezio_Duracao=---"},
    {"v20_tone_plateau_null", Versao::v20, "configuracao_exame.Tom_Plato = NULL (trace 1, a tone; the trapezoid)",
     {"UPDATE configuracao_exame SET Estimulo_Tipo='Tom', Tom_Plato=NULL WHERE id_Configuracao_exame=1",
      "UPDATE configuracao_exame SET Tom_Plato=NULL WHERE id_Configuracao_exame=2"},
     {}, nullptr, nullptr, 0, nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Tom | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Polaridade:Compressao | Envoltória:Blackman | Tom:1000Hz | "
     "Ciclos:4 | S:2 | D:2 | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Tom_Plato=---;2:Str_Trapezio_Plato=---"},
    // A rate left empty: no trace is listed without one.
    {"v20_rate_null", Versao::v20, "configuracao_exame.Estimulo_Frequencia = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Estimulo_Frequencia=NULL WHERE id_Configuracao_exame=1"}, {}, k20, kJanela, 94,
     "Invalid use of Null (Configuracao_Exame.Str_Frequencia)", nullptr},
    // A level left empty: version 2.0 always wrote one, and a trace
    // without it would be listed at 0 dB and left out of the printed page.
    {"v20_level_null", Versao::v20, "configuracao_exame.Estimulo_Intensidade = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Estimulo_Intensidade=NULL WHERE id_Configuracao_exame=1"}, {}, k20, kJanela, 94,
     "Invalid use of Null (Configuracao_Exame.Str_Estimulo)", nullptr},
    {"v20_level_zero_length", Versao::v20, "configuracao_exame.Estimulo_Intensidade = '' (trace 1)",
     {"UPDATE configuracao_exame SET Estimulo_Intensidade='' WHERE id_Configuracao_exame=1"}, {}, k20, kJanela, 94,
     "Invalid use of Null (Configuracao_Exame.Str_Estimulo)", nullptr},
    {"v20_jet_level_null", Versao::v20_jet, "configuracao_exame.Estimulo_Intensidade = NULL (trace 1)",
     {"UPDATE configuracao_exame SET Estimulo_Intensidade=NULL WHERE id_Configuracao_exame=1"}, {}, k20, kJanela, 94,
     "Invalid use of Null (Configuracao_Exame.Str_Estimulo)", nullptr},
    // Zero-length texts, in a SQLite archive and in the Jet file the old
    // program wrote: both come in alike.
    {"v20_zero_length_texts", Versao::v20, "zero-length texts (click polarity, ear, window, telephone, diagnosis)",
     {"UPDATE configuracao_exame SET Polaridade_click='', Estimulo_Ouvido='', Janela_analise='' "
      "WHERE id_Configuracao_exame=1",
      "UPDATE paciente SET telefone='', Endereco='' WHERE id_paciente=10",
      "UPDATE consulta_historicos SET diagnostico=''"},
     {}, nullptr, nullptr, 0, nullptr, "01",
     nullptr, "01 / 20ms / Orelha-Ambas | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade: | Fone:TDH-39",
     "01: ears ED, window 20ms, left gain , left low-pass ",
     "1:Str_Click_Polaridade=;1:Str_Ouvido=Ambos;1:Str_Janela_Temporal=20ms"},
    {"v20_jet_as_written", Versao::v20_jet, "-", {}, {}, nullptr, nullptr, 0, nullptr, "01",
     nullptr, "01 / 10ms / Orelha-Direita | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade:Rarefacao | Fone:TDH-39",
     "01: ears D, window 10ms, left gain , left low-pass ",
     "1:Str_Click_Polaridade=Rarefacao"},
    {"v20_jet_zero_length_texts", Versao::v20_jet,
     "zero-length texts (click polarity, ear, window, telephone, diagnosis)",
     {"UPDATE configuracao_exame SET Polaridade_click='', Estimulo_Ouvido='', Janela_analise='' "
      "WHERE id_Configuracao_exame=1",
      "UPDATE paciente SET telefone='', Endereco='' WHERE id_paciente=10",
      "UPDATE consulta_historicos SET diagnostico=''"},
     {}, nullptr, nullptr, 0, nullptr, "01",
     nullptr, "01 / 20ms / Orelha-Ambas | Click | Estímulo:80dB SPL/NPS | Promediações:1990 | "
     "Freq.:21,1 estim/s | Duração:100uS | Polaridade: | Fone:TDH-39",
     "01: ears ED, window 20ms, left gain , left low-pass ",
     "1:Str_Click_Polaridade=;1:Str_Ouvido=Ambos;1:Str_Janela_Temporal=20ms"},
};

// The name generator takes the case's `nome`, so a single case can be run with a filter such as
// `*v21_code_300`. Without it the cases would be numbered, and their names would shift whenever a
// row is added in the middle.
INSTANTIATE_TEST_SUITE_P(linhas, ImportedTraceRows, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
