// The patient export and import windows as the operator meets them.
#include "exchange_fixture.h"

#include "common/como_na_clinica.h"
#include "common/limite_tamanho.h"
#include "common/unidade_pequena.h"
#include "common/window_fit.h"
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "platform/string_table.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <optional>

using namespace extest;
using platform::LoadResString;

namespace {

class JanelasPacientes : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        exec("INSERT INTO paciente (id_paciente, nome, Endereco) VALUES (3, 'Zélia D''Ávila', 'Rua Z'), "
             "(12, 'Ana', 'Rua A'), (7, 'Bruno', 'Rua B')");
        exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica) VALUES "
             "(1, 1, 3, '2012-03-07', 0), (2, 1, 12, '2012-03-01', 0)");
        arquivo = dir.file("saída/ex_07032012.zip");
        QDir().mkpath(dir.file("saída"));
    }
    static void marca(QTreeWidget* lista, int linha)
    {
        const QRect r = lista->visualItemRect(lista->topLevelItem(linha));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    }
    QString arquivo;
};

TEST_F(JanelasPacientes, ExportTwoPatientsThenImportThemElsewhere)
{
    {
        frm__22_cadastro_paciente_exportar w;
        w.show();
        EXPECT_EQ(w.windowTitle(), LoadResString(1051));
        ASSERT_EQ(w.lvw__pacientes->topLevelItemCount(), 3);
        EXPECT_EQ(w.lvw__pacientes->topLevelItem(0)->data(0, Qt::UserRole).toString(), "M00012");
        EXPECT_EQ(w.lvw__pacientes->topLevelItem(2)->text(0), "Zélia D'Ávila");
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        EXPECT_EQ(script.message_texts(), QStringList{LoadResString(1061) + "\n" + LoadResString(1062)});
        script.clear();
        marca(w.lvw__pacientes, 2);
        marca(w.lvw__pacientes, 0);
        script.answer_file(arquivo);
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        EXPECT_EQ(script.message_texts(), QStringList{LoadResString(1094)});
        ASSERT_EQ(script.asked().front().kind, platform::PromptRecord::SaveFile);
        EXPECT_EQ(zip_names(arquivo), QStringList{"EX_QVR_21.MDB"});
    }
    instala(destino);
    script.clear();
    g_str_paciente_importado.clear();
    frm__22_cadastro_paciente_importar w;
    w.show();
    script.answer_file(arquivo);
    QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
    ASSERT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvw__importacao_paciente->topLevelItem(1)->data(0, Qt::UserRole).toString(), "P00003");
    EXPECT_EQ(w.lbl__estado[1]->text(), LoadResString(1104));
    EXPECT_EQ(w.lbl__estado_valor[1]->text(), "2");
    marca(w.lvw__importacao_paciente, 1);
    marca(w.lvw__importacao_paciente, 0);
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(g_str_paciente_importado, "Ana");
    EXPECT_EQ(scalar("SELECT group_concat(nome, ';') FROM (SELECT nome FROM paciente ORDER BY id_paciente)").toString(),
              "Ana;Zélia D'Ávila");
    EXPECT_EQ(count("consulta"), 2);

    // Again: Ana exists now; No ends the run with its message.
    script.clear();
    script.answer_msgbox(platform::vbNo);
    QTest::mouseClick(w.cmd__importar, Qt::LeftButton);
    EXPECT_EQ(script.message_texts().value(1), LoadResString(1096) + "\t");
    EXPECT_EQ(count("paciente"), 2);
    const QString pasta = exchange::caminho_pasta(destino, frm__22_cadastro_paciente_importar::fstr_pasta_importacao);
    EXPECT_TRUE(QDir(pasta).exists());
    QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
    EXPECT_FALSE(QDir(pasta).exists());
}

// The drive fills while the archive is written (a file-size limit set when
// the window's bar shows the archive under way, so the archive database is
// built first): the window says the export was not made, the earlier archive
// of that name stays byte for byte and owner-only, no work file is left
// beside it, and the bar followed the archive while it was written.
TEST_F(JanelasPacientes, AnArchiveTheDriveCannotHoldKeepsTheEarlierOne)
{
    // A long address that does not compress well: the archive is written in
    // many steps the bar shows.
    exec("UPDATE paciente SET Endereco = hex(randomblob(200000)) WHERE id_paciente = 12");
    frm__22_cadastro_paciente_exportar w;
    w.show();
    marca(w.lvw__pacientes, 0);
    script.answer_file(arquivo);
    QList<int> passos;
    const QMetaObject::Connection registro =
        QObject::connect(w.pgb__zip, &QProgressBar::valueChanged, [&](int v) { passos << v; });
    QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
    ASSERT_EQ(script.message_texts(), QStringList{LoadResString(1094)});
    const QByteArray antes = testsupport::read_file(arquivo);
    ASSERT_EQ(zip_names(arquivo), QStringList{"EX_QVR_21.MDB"});
    EXPECT_EQ(QFile::permissions(arquivo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_GT(passos.first(), 0);
    EXPECT_LT(passos.first(), 100);
    QObject::disconnect(registro);

    marca(w.lvw__pacientes, 2);
    script.clear();
    script.answer_file(arquivo);
    std::optional<testsupport::LimiteTamanhoArquivo> limite;
    const QMetaObject::Connection cheio = QObject::connect(w.pgb__zip, &QProgressBar::valueChanged, [&](int v) {
        if (v > 0 && !limite)
            limite.emplace(0);
    });
    QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
    QObject::disconnect(cheio);
    ASSERT_TRUE(limite.has_value());
    EXPECT_TRUE(limite->ativo());
    limite.reset();
    EXPECT_EQ(script.message_texts(), QStringList{LoadResString(1095)});
    EXPECT_EQ(w.lbl__status->text(), LoadResString(1095));
    EXPECT_EQ(w.pgb__zip->value(), 0);
    EXPECT_EQ(testsupport::read_file(arquivo), antes);
    EXPECT_EQ(QFile::permissions(arquivo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(dir.file("saída")).entryList(QDir::Files | QDir::Hidden), QStringList{"ex_07032012.zip"});
    // The database was never the drive's to refuse: it still takes a change.
    exec("UPDATE paciente SET Endereco = 'Rua C' WHERE id_paciente = 7");
    EXPECT_EQ(scalar("SELECT Endereco FROM paciente WHERE id_paciente = 7").toString(), "Rua C");
}

// A clinic's station (pt_BR, Qt's texts in Portuguese) whose data folder is
// on a drive with less free than the import needs to unpack the archive
// (the database and its readable copy, with room to spare): opening a
// sound archive says the folder lacks room, naming it, the space needed and
// the space free; the archive is never called damaged, nothing is listed
// and the installed database keeps its sum.
TEST_F(JanelasPacientes, AnArchiveTheDataFolderHasNoRoomForIsSaidAsLackOfRoom)
{
    {
        frm__22_cadastro_paciente_exportar w;
        w.show();
        marca(w.lvw__pacientes, 0);
        script.answer_file(arquivo);
        QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
        ASSERT_EQ(script.message_texts(), QStringList{LoadResString(1094)});
    }
    platform::ZipExtractor leitor;
    leitor.ZIPFile = arquivo;
    const auto entradas = leitor.listar();
    ASSERT_TRUE(entradas && entradas->size() == 1);
    const quint64 entrada = entradas->first().tamanho;

    const testsupport::ComoNaClinica clinica;
    ASSERT_TRUE(clinica.ativo()) << clinica.erro();
    const auto unidade = instala_em_unidade_pequena();
    if (!unidade->ativa())
        GTEST_SKIP() << unidade->erro();
    const QByteArray soma = soma_do_banco(unidade->pasta());
    frm__22_cadastro_paciente_importar w;
    w.show();
    const QRegularExpressionMatch m = abre_sem_espaco(w.cmd__abrir_arquivo, arquivo, unidade->pasta(), "IMPORT_");
    ASSERT_TRUE(m.hasMatch());
    const quint64 mb = quint64(1) << 20;
    EXPECT_EQ(m.captured(1).toULongLong(), (2 * entrada + exchange::limites_extracao().reserva + mb - 1) / mb);
    EXPECT_LE(m.captured(2).toULongLong(), 40u);
    EXPECT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 0);
    EXPECT_EQ(soma_do_banco(unidade->pasta()), soma);
    gsub__desconecta_bd();
}

// The operator opens, in the import window, an archive whose patient names
// a generated column computes, or whose patient table is a virtual one
// spelt past a pattern: the window says why and lists nothing, and the
// installed database keeps its sum.
TEST_F(JanelasPacientes, AnArchiveThatWouldRunItsOwnCodeListsNothing)
{
    struct caso {
        const char* nome;
        QStringList sql;
        QString reescrita;  // the stored text of `paciente` afterwards ("" none)
        database::ForeignObject tipo;
        QString objeto;
    } casos[] = {
        {"generated name",
         {"CREATE TABLE paciente (id_paciente INTEGER, nome TEXT GENERATED ALWAYS AS "
          "(printf('%.*c', 4000000, 'x')) VIRTUAL)",
          "INSERT INTO paciente (id_paciente) VALUES (1), (2)"},
         "", database::ForeignObject::GeneratedColumn, "paciente.nome"},
        {"virtual table",
         {"CREATE VIRTUAL TABLE paciente USING fts5(id_paciente, nome)", "INSERT INTO paciente VALUES (1, 'Ana')"},
         QString::fromLatin1(testdb::kCriacoesVirtuaisDisfarcadas[0]) +
             " TABLE paciente USING fts5(id_paciente, nome)",
         database::ForeignObject::VirtualTable, "paciente"},
    };
    instala(destino);
    const QString banco = QDir(destino).filePath("QUORVEL.MDB");
    const QString soma_antes = testsupport::sha256_file(banco, "import window refusal, before");
    int n = 0;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString montagem = dir.file(QString("montagem_%1/EX_QVR_21.MDB").arg(++n));
        QDir().mkpath(QFileInfo(montagem).path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "monta_janela");
            db.setDatabaseName(montagem);
            ASSERT_TRUE(db.open());
            for (const QString& sql : c.sql)
                ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
            if (!c.reescrita.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(testdb::reescreve_esquema(db, "paciente", c.reescrita));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("monta_janela");
        const QString z = dir.file(QString("saída/estranho_%1.zip").arg(n));
        ASSERT_TRUE(write_zip(z, {{"EX_QVR_21.MDB", testsupport::read_file(montagem)}}));

        script.clear();
        frm__22_cadastro_paciente_importar w;
        w.show();
        script.answer_file(z);
        QTest::mouseClick(w.cmd__abrir_arquivo, Qt::LeftButton);
        EXPECT_EQ(w.lvw__importacao_paciente->topLevelItemCount(), 0);
        EXPECT_EQ(script.message_texts(),
                  QStringList({QDir::toNativeSeparators(z) + "\n" +
                                   database::foreign_schema_text(c.tipo, c.objeto),
                               QDir::toNativeSeparators(z).toUpper() + LoadResString(1134)}));
        EXPECT_FALSE(database::auxiliary_connection_open());
        QTest::mouseClick(w.cmd__cancelar, Qt::LeftButton);
    }
    EXPECT_EQ(testsupport::sha256_file(banco, "import window refusal, after"), soma_antes);
}

TEST_F(JanelasPacientes, AnEmptyRegisterIsSaidBeforeAnyDialog)
{
    exec("DELETE FROM consulta");
    exec("DELETE FROM paciente");
    frm__22_cadastro_paciente_exportar w;
    w.show();
    QTest::mouseClick(w.cmd__exportar, Qt::LeftButton);
    EXPECT_EQ(script.message_texts(), QStringList{LoadResString(1059) + "\n" + LoadResString(1060)});
    EXPECT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(w.cmd__cancelar->isEnabled());
}

TEST_F(JanelasPacientes, BothWindowsFitAtBothLayouts)
{
    frm__22_cadastro_paciente_exportar e;
    testsupport::expect_window_fits_both(&e, "frm__22_cadastro_paciente_exportar");
    frm__22_cadastro_paciente_importar i;
    testsupport::expect_window_fits_both(&i, "frm__22_cadastro_paciente_importar");
}

} // namespace
