// Dates of old Jet files that no date can be (no number, infinite, outside
// 1 January 100 .. 31 December 9999, stored in the wrong length) refuse
// the file with the reason, as an unreadable number does, through every
// road an archive takes: a 2.1 consultation, a 1.0 patient, a 2.0 patient
// merged into an installed one. The installed database stays as it was,
// byte for byte.
#include "exchange_fixture.h"
#include "jet_escritor.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/fonte_legada.h"
#include "exchange/importacao_pacientes_10.h"
#include "exchange/leitor_jet.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/pacientes_troca.h"
#include "platform/string_table.h"

#include "config/typ_ini.h"

#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <limits>

using namespace extest;

namespace {

using jetesc::tabela;
using jetesc::tipo;

constexpr double kInfinito = std::numeric_limits<double>::infinity();

// What cannot be a date, as day counts.
struct data_ruim {
    const char* nome;
    double dias;
};
const data_ruim kDatasRuins[] = {
    {"nan", std::numeric_limits<double>::quiet_NaN()},
    {"infinita", kInfinito},
    {"menos_infinita", -kInfinito},
    {"enorme", 1e300},
    {"ano_10000", 2958466.0},
    // The last instant of 31 December 9999 rounds to the next second.
    {"arredonda_para_o_ano_10000", 2958465.9999999},
    {"ano_99", -657435.0},
};


QString motivo_da_coluna(const QString& coluna) { return platform::LoadResString(31360) + coluna; }

// A 2.0 archive's Jet database with one patient, the installed Ana D'Ávila,
// whose birth date is the day count `nascimento`.
QByteArray arquivo_20_ana(double nascimento)
{
    return jetesc::escreve({{"paciente",
                             {{"id_paciente", tipo::inteiro_longo},
                              {"Nome", tipo::texto},
                              {"nascimento", tipo::data},
                              {"telefone", tipo::texto}},
                             {{10, "Ana D'Ávila", nascimento, "9999"}}}});
}

TEST(DataJet, CountsNoDateCanBeAreRefusedAndTheEdgesOfTheRangeRead)
{
    for (const data_ruim& d : kDatasRuins)
        EXPECT_FALSE(exchange::data_jet(d.dias).has_value()) << d.nome;
    struct caso {
        double dias;
        const char* iso;
    } bons[] = {{-657434.0, "0100-01-01"}, {-657434.5, "0100-01-01 12:00:00"}, {2958465.0, "9999-12-31"},
                {2958465.5, "9999-12-31 12:00:00"}};
    for (const caso& c : bons)
        EXPECT_EQ(exchange::data_jet(c.dias).value_or("recusada"), QString(c.iso)) << c.dias;
}

// Each bad count in a Jet file of its own: the reader program refuses the
// file, names the column, and leaves nothing behind; read in this process
// the table is unreadable too.
TEST(LeitorJet, ADateNoDateCanBeRefusesTheFileNamingItsColumn)
{
    for (const data_ruim& d : kDatasRuins) {
        SCOPED_TRACE(d.nome);
        testsupport::TempDir dir;
        const tabela t{"Consulta",
                       {{"Id", tipo::inteiro_longo}, {"Data", tipo::data}},
                       {{1, QDate(2012, 3, 1)}, {2, d.dias}}};
        const QByteArray jet = jetesc::escreve({t});
        ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
        const QString arquivo = dir.file("consulta.mdb");
        ASSERT_TRUE(testsupport::write_file(arquivo, jet));

        auto direto = exchange::abre_jet(arquivo);
        ASSERT_TRUE(direto);
        EXPECT_FALSE(direto->linhas("Consulta", [](const QVariantList&) {}));
        EXPECT_TRUE(direto->motivo_falha().startsWith(motivo_da_coluna("Data"))) << direto->motivo_falha().toStdString();
        direto.reset();
        QString erro;
        EXPECT_FALSE(exchange::copia_jet_isolada(arquivo, dir.file("copia.sqlite"), &erro));
        EXPECT_TRUE(erro.contains(motivo_da_coluna("Data"))) << erro.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"consulta.mdb"});
    }
}

// A date column whose definition gives it 4 bytes instead of 8.
TEST(LeitorJet, ADateOfTheWrongLengthRefusesTheFile)
{
    testsupport::TempDir dir;
    const tabela t{"Paciente", {{"Id", tipo::inteiro_longo}, {"nascimento", tipo::data}}, {{1, QDate(1980, 1, 2)}}};
    QByteArray jet = jetesc::escreve({t});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    // The table's definition is page 4; its second column entry's size.
    const qsizetype tamanho = 4 * 4096 + 63 + 25 + 23;
    ASSERT_EQ(jet[tamanho], '\x08');
    jet[tamanho] = '\x04';
    const QString arquivo = dir.file("paciente.mdb");
    ASSERT_TRUE(testsupport::write_file(arquivo, jet));
    QString erro;
    EXPECT_FALSE(exchange::copia_jet_isolada(arquivo, dir.file("copia.sqlite"), &erro));
    EXPECT_TRUE(erro.contains(motivo_da_coluna("nascimento"))) << erro.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"paciente.mdb"});
}

class DatasJetImportacao : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        exec("INSERT INTO paciente (id_paciente, nome, nascimento, Telefone) VALUES (1, ?, '1975-05-05', '5555')",
             {"Ana D'Ávila"});
        soma = soma_do_banco(origem);
        antes = dump_main();
    }
    QString pasta() const { return exchange::caminho_pasta(origem, "\\IMPORT_101010"); }
    // The refusal was shown with its reason, and the database is unchanged.
    void confere_recusa(const QString& coluna)
    {
        const QString mensagens = script.message_texts().join('\n');
        EXPECT_TRUE(mensagens.contains(motivo_da_coluna(coluna))) << mensagens.toStdString();
        const QByteArray depois = soma_do_banco(origem);
        EXPECT_EQ(depois, soma) << "the database changed";
        RecordProperty("soma_do_banco_antes", soma.toStdString());
        RecordProperty("soma_do_banco_depois", depois.toStdString());
        EXPECT_TRUE(dump_main() == antes);
        EXPECT_EQ(scalar("SELECT nascimento FROM paciente WHERE id_paciente=1").toString(), "1975-05-05");
        EXPECT_EQ(count("consulta"), 0);
    }
    QByteArray soma;
    QString antes;
};

// A 2.1 archive as the older program wrote it: its consultation's date is
// no number. The archive is refused when opened, before any patient is
// listed.
TEST_F(DatasJetImportacao, A21ConsultationWithoutAReadableDateRefusesTheArchive)
{
    const QByteArray jet = jetesc::escreve(
        {{"paciente",
          {{"id_paciente", tipo::inteiro_longo}, {"nome", tipo::texto}, {"nascimento", tipo::data}},
          {{10, "Bruno", QDate(1990, 4, 5)}}},
         {"consulta",
          {{"id_indice_consulta", tipo::inteiro_longo}, {"id_paciente", tipo::inteiro_longo}, {"data", tipo::data}},
          {{100, 10, std::numeric_limits<double>::quiet_NaN()}}}});
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString zip = dir.file("ex_01032012.zip");
    ASSERT_TRUE(write_zip(zip, {{"EX_QVR_21.MDB", jet}}));
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::problema);
    EXPECT_TRUE(a.pacientes.empty());
    confere_recusa("data");
}

// A 2.0 archive whose patient is the installed one, with a birth date past
// 9999: nothing is merged, the stored birth date stays.
TEST_F(DatasJetImportacao, A20MergeWithAnUnreadableBirthDateRefusesTheArchiveAndKeepsTheStoredOne)
{
    const QByteArray jet = arquivo_20_ana(1e7);
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString zip = dir.file("ex_01032012.zip");
    ASSERT_TRUE(write_zip(zip, {{"EX_QVR.MDB", jet}}));
    script.answer_msgbox(platform::vbYes);
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    EXPECT_EQ(a.situacao, exchange::arquivo_pacientes::problema);
    if (a.situacao == exchange::arquivo_pacientes::listado)
        exchange::fun__importar(pasta(), a.arquivo_banco, a.pacientes);
    confere_recusa("nascimento");
}

// A 1.0 archive: the list reads, the patient's own database holds an
// infinite birth date. The import is refused with the reason and brings
// nothing.
TEST_F(DatasJetImportacao, A10PatientWithAnUnreadableBirthDateIsRefusedAtImport)
{
    const QByteArray lista = jetesc::escreve({{"Lista de pacientes",
                                               {{"Código do Paciente", tipo::inteiro_longo},
                                                {"Nome do Paciente", tipo::texto}},
                                               {{7, "Zeca"}}}});
    const QByteArray paciente = jetesc::escreve({{"Dados gerais do paciente",
                                                  {{"Nome", tipo::texto},
                                                   {"sexo", tipo::inteiro_longo},
                                                   {"nascimento", tipo::data},
                                                   {"Paciente Endereço", tipo::texto},
                                                   {"Paciente Telefone", tipo::texto}},
                                                  {{"Zeca", 1, kInfinito, "Rua", "1"}}}});
    ASSERT_FALSE(lista.isEmpty() || paciente.isEmpty()) << "the public Jet fixture is missing";
    const QString zip = dir.file("arquivo 10.zip");
    ASSERT_TRUE(write_zip(zip, {{"PEEXLISPAC.MDB", lista},
                                {"PEEXLISCON.MDB", "not read"},
                                {"PEPACIENTE.MDB", "not read"},
                                {"PEP00007.MDB", paciente}}));
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado) << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(exchange::fun__importar_10(zip, pasta(), a.pacientes), exchange::kImportacaoFalhou);
    confere_recusa("nascimento");
    EXPECT_EQ(count("paciente"), 1);
}

// The same refusal as the operator meets it: the patient import window
// opens the archive, shows why it is refused, lists nobody and stores
// nothing.
class DatasJetJanela : public DatasJetImportacao {
protected:
    void SetUp() override
    {
        DatasJetImportacao::SetUp();
        ajustes_da_janela();
    }
};

TEST_F(DatasJetJanela, TheImportWindowShowsWhyTheArchiveIsRefused)
{
    const QByteArray jet = arquivo_20_ana(std::numeric_limits<double>::quiet_NaN());
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    const QString zip = dir.file("ex_01032012.zip");
    ASSERT_TRUE(write_zip(zip, {{"EX_QVR.MDB", jet}}));
    frm__22_cadastro_paciente_importar w;
    w.show();
    script.answer_file(zip);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    ASSERT_EQ(script.message_texts().size(), 1) << script.message_texts().join('\n').toStdString();
    EXPECT_TRUE(script.message_texts()[0].startsWith(QDir::toNativeSeparators(zip).toUpper() +
                                                     platform::LoadResString(1134)));
    EXPECT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmd__importar->isEnabled());
    confere_recusa("nascimento");
}

} // namespace
