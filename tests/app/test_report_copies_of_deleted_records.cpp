// A deleted patient's report copies stay (their rows and PDF files), but
// they belong to him alone: the patient or consultation that comes next,
// by any road (a 2.1, 2.0 or 1.0 archive imported from the menu, a patient
// and a consultation included in the records window, a consultation added
// to another patient), never lists them in "Todos Laudos" and "Visualizar"
// never opens them.
#include "app/mdi__22_potencial.h"
#include "app_fixture.h"
#include "arquivo_20.h"
#include "common/limite_tamanho.h"
#include "common/test_database.h"
#include "config/config.h"
#include "database/database.h"
#include "device/device_data.h"
#include "exchange/arquivo_10_fixture.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/pacientes_troca.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "records/frm__22_cadastro.h"
#include "records/frm__22_cadastro_consulta_incluir.h"
#include "records/frm__22_cadastro_paciente.h"
#include "records/records_state.h"
#include "reports/report_copies.h"
#include "reports/report_model.h"
#include "reports/report_painter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace platform;

namespace {

// The first three roads bring the next record in through importar(), the last two through the
// records window's own buttons. A new value also needs a name in nome_via, a case in the switch of
// the parameterized test and a place in the instantiation's list, since none of these picks it up
// by itself.
enum class Via { Arquivo21, Arquivo20, Arquivo10, IncluirPacienteEConsulta, IncluirConsultaDeOutro };

// The result becomes part of the test's name, which GoogleTest wants unique and made of ASCII
// letters and digits. The "?" after the switch only gives the function a return for a value
// outside the enum and would not pass as a name.
std::string nome_via(Via v)
{
    switch (v) {
    case Via::Arquivo21: return "Archive21";
    case Via::Arquivo20: return "Archive20";
    case Via::Arquivo10: return "Archive10";
    case Via::IncluirPacienteEConsulta: return "IncludedPatientAndConsultation";
    case Via::IncluirConsultaDeOutro: return "ConsultationAddedToAnotherPatient";
    }
    return "?";
}
// GoogleTest finds this by argument-dependent lookup and prints the road's name when a parameter
// is reported, in place of its raw value.
void PrintTo(Via v, std::ostream* os) { *os << nome_via(v); }

class CopiasDeRegistroExcluido : public StartFixture, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        // The calibration date is a global that outlives the test, so it is kept here and put back
        // in TearDown.
        calibracao_antes_ = g_str_data_calibracao;
        // Calibrated today: the records window's reminder has nothing to say.
        g_str_data_calibracao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // The hook stands in for the system shell: it notes the local path of each request and
        // answers true, so no PDF viewer starts. It captures this, so it must not outlive the
        // fixture.
        definir_gancho_shell([this](const PedidoShell& p) {
            abertos_ << p.url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        // The window goes first, while the hook, the list it fills and the base fixture's set-up
        // still exist.
        frame_.reset();
        definir_gancho_shell({});
        g_str_data_calibracao = calibracao_antes_;
        StartFixture::TearDown();
    }

    QString dados() const { return tmp(QStringLiteral("dados")); }

    // The values are bound in order to the question marks of the text. A failed ASSERT leaves only
    // this helper, and the caller runs on; the failure stops a test where the outer call is
    // wrapped in ASSERT_NO_FATAL_FAILURE, as with iniciar().
    void sql(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        ASSERT_TRUE(q.prepare(texto)) << q.lastError().text().toStdString();
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << texto.toStdString() << q.lastError().text().toStdString();
    }
    // Gives the first column of the first row, or a null QVariant when there is no row. A null
    // reads as 0 through toInt(), just like a true count of zero, so the check on exec() is what
    // tells a broken query from an empty result.
    QVariant valor(const QString& texto, const QVariantList& valores = {})
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(texto);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Bruno Lima of another installation, exported by the program into a
    // 2.1 archive.
    QString arquivo_21()
    {
        const QString origem = tmp(QStringLiteral("outra instalação"));
        testdb::install_database(origem);
        // sql() works on the program's one shared connection, which at this point serves the other
        // installation's database.
        sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES (1, 'Bruno Lima', 1, "
                           "'1975-01-20')"));
        sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) "
                           "VALUES (1, 1, 1, '2024-07-01', 0)"));
        const QString zip = tmp(QStringLiteral("bruno_21.zip"));
        QString erro;
        EXPECT_TRUE(exchange::exporta_pacientes(origem, QStringLiteral("\\EXPORT_111111"), zip, {1}, &erro))
            << erro.toStdString();
        // The shared connection is let go here, so that iniciar() can later open the program's own
        // database on it.
        gsub__desconecta_bd();
        return zip;
    }
    QString arquivo_10()
    {
        arq10::paciente bruno{7, QStringLiteral("Bruno Costa"), 1};
        arq10::consulta c7;
        c7.arquivo = QStringLiteral("PEC00007001.MDB");
        c7.data = QStringLiteral("2002-01-02");
        // One exam and two constant signals give the consultation some content; the test never
        // looks at their values.
        c7.exames = {{1, 3, arq10::codigos({9, 12, 0, 1, 15, 8, 1, 0}), arq10::texto_exame(), QVariant()}};
        c7.sinais = {{1, 1, QByteArray(1500, '\x81')}, {1, 2, QByteArray(1500, '\x7f')}};
        const QString zip = tmp(QStringLiteral("bruno_10.zip"));
        arq10::monta_arquivo(tmp(QStringLiteral("fontes10")), zip, {{7, bruno.nome}}, {bruno}, {c7});
        return zip;
    }

    // The program on Ana Souza and Carlos Prado, each with a consultation;
    // Carlos's was printed from the acquisition window, which filed its copy.
    void iniciar()
    {
        // The path must be in the ini before the main window is built, because the window takes
        // its database folder from there. The check after MDIForm_Load confirms that it did.
        grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
        ASSERT_TRUE(QDir().mkpath(dados()));
        ASSERT_TRUE(database::create_installed_database(database::database_file(dados())));
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        ASSERT_TRUE(frame_->MDIForm_Initialize());
        frame_->MDIForm_Load();
        // Both sides are cleaned so that a different spelling of the same folder does not fail the
        // check.
        ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
        sql(QStringLiteral("INSERT INTO clinica (id_clinica, nome) VALUES (1, 'Clínica Aurora')"));
        sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) VALUES "
                           "(1, 'Ana Souza', 2, '1980-05-10'), (2, 'Carlos Prado', 1, '1960-02-03')"));
        // Carlos's consultation has the key id_indice_consulta = 2 but the number id_consulta = 1,
        // being his first. His copy is filed under the key, 2, and the column id_consulta of
        // consulta_laudos holds that key, not the number.
        sql(QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) "
                           "VALUES (1, 1, 1, '2024-05-10', 1), (2, 1, 2, '2024-06-01', 1)"));
        laudo_carlos_ = relatorio::nome_arquivo_copia();
        {
            PromptScript quieto;
            ASSERT_TRUE(relatorio::gsub__arquiva_copia(relatorio::modelo_relatorio{}, dados(), 2, laudo_carlos_));
        }
        arquivo_carlos_ = QDir(dados()).filePath(QStringLiteral("laudos/") + laudo_carlos_);
        ASSERT_TRUE(QFile::exists(arquivo_carlos_));
        frame_->show();
        // The rows and the filed copy are in place before the window is activated; from here on
        // cadastro() must give a records window, and the other helpers depend on it.
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
    }

    frm__22_cadastro* cadastro() { return frame_->cadastro(); }
    // Finds a widget by its object name. A missing one fails the test but does not stop it, and
    // the null pointer is returned, so callers check it before use.
    template <class T> T* filho(const char* nome)
    {
        T* w = cadastro()->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // The file names of a report list (its hidden column).
    QStringList arquivos_listados(const char* lista)
    {
        QStringList r;
        QTreeWidget* t = filho<QTreeWidget>(lista);
        // A missing list gives the same empty result as a list without rows; the failure already
        // recorded by filho() tells them apart.
        for (int i = 0; t && i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(3);
        return r;
    }
    // "Visualizar" on each tab of the report lists; the files handed to the shell.
    QStringList visualizar()
    {
        // Cleared first, so the result holds only what this call opened.
        abertos_.clear();
        QTabWidget* abas = filho<QTabWidget>("tab__laudos");
        QPushButton* botao = filho<QPushButton>("cmd__visualizar_laudo");
        if (!abas || !botao)
            return {};
        for (int i = 0; i < abas->count(); ++i) {
            abas->setCurrentIndex(i);
            // A real mouse click rather than a direct call, so a disabled button opens nothing, as
            // for the user. A copy shown on two tabs is therefore returned twice.
            QTest::mouseClick(botao, Qt::LeftButton);
        }
        abas->setCurrentIndex(0);
        return abertos_;
    }

    // Clicks near the left edge of each row whose first column equals the name; with no match
    // nothing is clicked. The click goes to the viewport because visualItemRect gives its
    // coordinates there and the viewport receives the mouse events.
    static void marcar(QTreeWidget* lista, const QString& nome)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == nome) {
                const QRect r = lista->visualItemRect(lista->topLevelItem(i));
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            }
    }

    // Imports `nome` from `zip` through the main menu's import window.
    void importar(const QString& zip, const QString& nome)
    {
        PromptScript script;
        script.answer_file(zip);
        // Stays at -1 if the import window never opens or another dialog comes instead, so the
        // check for at least one listed patient also proves that the handler ran to that point.
        int listados = -1;
        script.on_modal([&](QDialog* d) {
            auto* w = qobject_cast<frm__22_cadastro_paciente_importar*>(d);
            if (!w)
                return int(QDialog::Rejected);
            // The window is shown so that its rows are laid out before marcar() asks for their
            // rectangles.
            w->show();
            QTest::mouseClick(w->cmd__abrir_arquivo, Qt::LeftButton);
            listados = w->lvw__importacao_paciente->topLevelItemCount();
            marcar(w->lvw__importacao_paciente, nome);
            QTest::mouseClick(w->cmd__importar, Qt::LeftButton);
            // The import has already been run by the click above; this value only ends the dialog.
            return int(QDialog::Rejected);
        });
        // The handler runs inside this call, which is why it may capture local variables by
        // reference.
        frame_->mnu(QStringLiteral("mnu__utilitarios__pacientes__importar"))->trigger();
        EXPECT_GE(listados, 1);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    }

    // Adds a consultation to the patient the records window is on, so the caller must have that
    // patient current. The date is typed as day/month/year, for example 01/07/2024 for 1 July.
    void incluir_consulta(const QString& data)
    {
        PromptScript script;
        script.on_modal([data](QDialog* d) {
            auto* k = qobject_cast<frm__22_consulta_incluir*>(d);
            EXPECT_NE(k, nullptr);
            if (!k)
                return int(QDialog::Rejected);
            // findText gives -1 for an unknown clinic, which would leave the box with no choice;
            // the name must match the one iniciar() inserts.
            k->cbo__clinica->setCurrentIndex(k->cbo__clinica->findText(QStringLiteral("Clínica Aurora")));
            k->meb__data_consulta->setText(data);
            k->cmd__incluir->click();
            return k->result();
        });
        cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_consulta_incluir"));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }

    // Fills in the new patient's form and presses its include button. The test adds a consultation
    // right after this without choosing a patient, so it relies on the new one being current.
    void incluir_paciente(const QString& nome)
    {
        PromptScript script;
        script.on_modal([nome](QDialog* d) {
            auto* p = qobject_cast<frm__22_cadastro_paciente*>(d);
            EXPECT_NE(p, nullptr);
            if (!p)
                return int(QDialog::Rejected);
            p->txt__dados_cadastro[0]->setText(nome);
            p->txt__dados_cadastro[1]->setText(QStringLiteral("Rua Nova, 5"));
            p->meb__data_nascimento->setText(QStringLiteral("20/01/1975"));
            p->opt__sexo[0]->setChecked(true);
            p->cmd__incluir->click();
            return p->result();
        });
        cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_incluir"));
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('|').toStdString();
    }

    std::unique_ptr<mdi__22_potencial> frame_;
    QStringList abertos_;
    QString laudo_carlos_;
    QString arquivo_carlos_;
    QString calibracao_antes_;
};

TEST_P(CopiasDeRegistroExcluido, TheNextRecordNeverListsOrOpensTheDeletedPatientsCopy)
{
    // Archives come from another installation, made before this one starts.
    QString zip;
    // Must come before iniciar(): building this archive uses the shared connection on another
    // database.
    if (GetParam() == Via::Arquivo21)
        zip = arquivo_21();
    // Declared outside the if because the 2.0 archive lives in this folder and is read only later,
    // by importar().
    testsupport::TempDir arquivos;
    if (GetParam() == Via::Arquivo20)
        zip = extest20::monta_arquivo_20(arquivos);
    if (GetParam() == Via::Arquivo10) {
        ASSERT_NO_FATAL_FAILURE(zip = arquivo_10());
    }
    ASSERT_NO_FATAL_FAILURE(iniciar());

    // Carlos's copy is his.
    cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Carlos Prado"));
    ASSERT_EQ(g_lng_id_paciente, 2);
    ASSERT_EQ(arquivos_listados("lsv__laudos_todos"), QStringList{laudo_carlos_});
    // The same path twice: his only copy is listed both among all reports and among those of his
    // consultation.
    ASSERT_EQ(visualizar(), (QStringList{arquivo_carlos_, arquivo_carlos_}));

    // Carlos is deleted; his copy's row and file stay.
    {
        PromptScript script;
        // Accepts the question asked before a patient is deleted.
        script.answer_msgbox(vbYes);
        cadastro()->tlb__cadastro_ButtonClick(QStringLiteral("key_paciente_excluir"));
    }
    // Both rows must be gone, or the rest proves nothing. The highest consultation key left is
    // Ana's 1, so a plain "highest plus one" would hand out 2 again, the key Carlos's copy still
    // names, and the next patient would inherit it.
    ASSERT_EQ(valor(QStringLiteral("SELECT count(*) FROM paciente WHERE id_paciente=2")).toInt(), 0);
    ASSERT_EQ(valor(QStringLiteral("SELECT count(*) FROM consulta WHERE id_indice_consulta=2")).toInt(), 0);

    QString quem;
    switch (GetParam()) {
    case Via::Arquivo21:
        quem = QStringLiteral("Bruno Lima");
        ASSERT_NO_FATAL_FAILURE(importar(zip, quem));
        break;
    case Via::Arquivo20:
        quem = QStringLiteral("Bruno D'Ângelo");
        ASSERT_NO_FATAL_FAILURE(importar(zip, quem));
        break;
    case Via::Arquivo10:
        quem = QStringLiteral("Bruno Costa");
        ASSERT_NO_FATAL_FAILURE(importar(zip, quem));
        break;
    case Via::IncluirPacienteEConsulta:
        quem = QStringLiteral("Bruno Lima");
        ASSERT_NO_FATAL_FAILURE(incluir_paciente(quem));
        ASSERT_NO_FATAL_FAILURE(incluir_consulta(QStringLiteral("01/07/2024")));
        break;
    case Via::IncluirConsultaDeOutro:
        quem = QStringLiteral("Ana Souza");
        cadastro()->dtc__lista_pacientes_definir(quem);
        ASSERT_NO_FATAL_FAILURE(incluir_consulta(QStringLiteral("01/07/2024")));
        break;
    }
    // The records window on the patient who came next, with a consultation.
    cadastro()->dtc__lista_pacientes_definir(quem);
    ASSERT_EQ(cadastro()->dtc__lista_pacientes_texto(), quem);
    // Read only after the patient is chosen, since the import or inclusion gave him his id.
    const int32_t paciente = g_lng_id_paciente;
    // Ana already had one consultation, so she needs more than 1 to show that another was added;
    // the other patients start with none and need more than 0.
    ASSERT_GT(valor(QStringLiteral("SELECT count(*) FROM consulta WHERE id_paciente=?"), {paciente}).toInt(),
              GetParam() == Via::IncluirConsultaDeOutro ? 1 : 0);

    EXPECT_EQ(arquivos_listados("lsv__laudos_todos"), QStringList());
    EXPECT_EQ(arquivos_listados("lsv__laudos_consulta"), QStringList());
    EXPECT_EQ(visualizar(), QStringList());
    // No consultation took the key Carlos's copy names.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM consulta WHERE id_indice_consulta=2")).toInt(), 0);

    // Carlos's copy is still where it was: its row, naming his consultation, and its file.
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(id_consulta) FROM consulta_laudos WHERE nome_arquivo=?"),
                    {laudo_carlos_})
                  .toString(),
              QStringLiteral("2"));
    EXPECT_TRUE(QFile::exists(arquivo_carlos_));
}

// A copy filed on a drive that takes only part of it: the standard error
// box names the full drive and the copy, no file of it is left and no row
// points at one, so the records window lists and opens only the copy that
// is whole.
TEST_F(CopiasDeRegistroExcluido, ACopyTheDriveCannotTakeWholeIsNeverListed)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    const QString laudos = QDir(dados()).filePath(QStringLiteral("laudos"));
    // A report with its exam picture: a copy bigger than the database, so
    // that the limit can be under the copy and over every page the
    // database would write.
    relatorio::modelo_relatorio m;
    m.visivel[QStringLiteral("detal_grafico_analise")] = true;
    m.grafico = QImage(1200, 900, QImage::Format_RGB32);
    // Pseudo-random pixels hardly compress, so the PDF stays large. The unsigned multiplication
    // wraps by definition, and the fixed seed gives the same picture on each run. The shift drops
    // the weakest low bits and leaves 24, enough for red, green and blue.
    uint32_t semente = 2024;
    for (int y = 0; y < m.grafico.height(); ++y)
        for (int x = 0; x < m.grafico.width(); ++x) {
            semente = semente * 1103515245u + 12345u;
            m.grafico.setPixel(x, y, semente >> 8);
        }
    // 7559 dots per metre is about 192 per inch, so 1200 by 900 pixels measure about 15.9 by 11.9
    // cm.
    m.grafico.setDotsPerMeterX(7559);
    m.grafico.setDotsPerMeterY(7559);
    // The full size is measured in a separate folder, because the test later expects the reports
    // folder to hold Carlos's copy alone.
    testsupport::TempDir medida;
    ASSERT_TRUE(relatorio::grava_pdf(m, medida.file(QStringLiteral("inteira.pdf"))));
    const qint64 tamanho_copia = QFileInfo(medida.file(QStringLiteral("inteira.pdf"))).size();
    const qint64 tamanho_banco = QFileInfo(database::database_file(dados())).size();
    // With a database of 200 KiB, for example, the limit is 456 KiB, and the copy must be over 520
    // KiB to go on. The 64 KiB margin makes sure the copy is really cut short.
    const rlim_t limite_bytes = rlim_t(tamanho_banco + 256 * 1024);
    ASSERT_GT(tamanho_copia, qint64(limite_bytes) + 64 * 1024) << tamanho_copia << " " << tamanho_banco;

    const QString nova = relatorio::nome_arquivo_copia();
    // Both flags start at the value that would fail the test, so only the calls below can make it
    // pass.
    bool arquivada = true;
    bool limitado = false;
    PromptScript script;
    {
        // The limit covers the filing alone; the script is declared outside so its messages can be
        // read afterwards.
        testsupport::LimiteTamanhoArquivo limite(limite_bytes);
        limitado = limite.ativo();
        arquivada = relatorio::gsub__arquiva_copia(m, dados(), 2, nova);
    }
    ASSERT_TRUE(limitado);
    EXPECT_FALSE(arquivada);
    EXPECT_EQ(script.message_texts(),
              QStringList{QStringLiteral("Erro:61 (Disk full: ") + QDir(laudos).filePath(nova)
                          + QStringLiteral(") no procedimento [sub__carrega_campos_relatorio] do Formulário "
                                           "Formulário: [frm__22_relatorio]")});
    // Hidden files are listed too, so a leftover under a dotted name would also be noticed.
    EXPECT_EQ(QDir(laudos).entryList(QDir::Files | QDir::Hidden), QStringList{laudo_carlos_});
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM consulta_laudos WHERE nome_arquivo=?"), {nova}).toInt(), 0);

    // Carlos was not deleted in this test, so both lists must still show his first copy, and only
    // that one.
    cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Carlos Prado"));
    ASSERT_EQ(g_lng_id_paciente, 2);
    EXPECT_EQ(arquivos_listados("lsv__laudos_todos"), QStringList{laudo_carlos_});
    EXPECT_EQ(arquivos_listados("lsv__laudos_consulta"), QStringList{laudo_carlos_});
    EXPECT_EQ(visualizar(), (QStringList{arquivo_carlos_, arquivo_carlos_}));
}

// Applies to the TEST_P only, giving five runs. The TEST_F on the same fixture runs once without a
// parameter and must not call GetParam().
INSTANTIATE_TEST_SUITE_P(TodasAsVias, CopiasDeRegistroExcluido,
                         ::testing::Values(Via::Arquivo21, Via::Arquivo20, Via::Arquivo10,
                                           Via::IncluirPacienteEConsulta, Via::IncluirConsultaDeOutro),
                         [](const ::testing::TestParamInfo<Via>& i) { return nome_via(i.param); });

} // namespace
