// An archive that brings a signal the trace loader cannot take (1024
// samples where a trace holds 1000, half a sample) is refused at import
// with the reason, through the 2.1, 2.0 and 1.0 roads: nothing of it is
// kept and the installed database stays as it was, byte for byte.
#include "arquivo_10_fixture.h"
#include "arquivo_20.h"
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/importacao_pacientes_10.h"
#include "exchange/pacientes_troca.h"
#include "platform/codec_1252.h"

#include <QDir>
#include <QSqlQuery>

using namespace extest;

namespace {


// Each test builds its archive first, calls guarda_estado once the installed database has the
// content the import will meet, then opens the archive, imports it and passes the result to
// confere_recusa. Anything written to the database between those two calls would be reported as a
// change made by the refused import.
class SinaisImportacao : public ExchangeDb {
protected:
    QString pasta() const { return exchange::caminho_pasta(origem, "\\IMPORT_101010"); }
    void guarda_estado()
    {
        // Two views of the same state: the sum is compared for the database file and the dump for
        // its content, so a failure of the first alone points at bytes that moved without the
        // dumped content differing.
        soma = soma_do_banco(origem);
        antes = dump_main();
    }
    // One refusal naming the signal's size, and the database unchanged.
    void confere_recusa(int32_t resultado, int bytes)
    {
        EXPECT_EQ(resultado, exchange::kImportacaoFalhou);
        const QStringList textos = script.message_texts();
        // Stops here unless there is exactly one box, since textos[0] is read next. The ASSERT
        // leaves this helper alone; the calling test goes on.
        ASSERT_EQ(textos.size(), 1) << textos.join('\n').toStdString();
        EXPECT_TRUE(textos[0].startsWith("O arquivo traz um sinal que o programa não pode mostrar (" +
                                         QString::number(bytes) + " bytes"))
            << textos[0].toStdString();
        const QByteArray depois = soma_do_banco(origem);
        EXPECT_EQ(depois, soma) << "the database changed";
        RecordProperty("soma_do_banco_antes", soma.toStdString());
        RecordProperty("soma_do_banco_depois", depois.toStdString());
        // Compared inside EXPECT_TRUE so that a mismatch does not print both whole dumps.
        EXPECT_TRUE(dump_main() == antes);
        EXPECT_FALSE(database::auxiliary_connection_open());
    }
    QByteArray soma;
    QString antes;
};

// A 2.1 archive as this program writes it, one of its signals 2048 bytes
// of two-byte samples.
TEST_F(SinaisImportacao, A21SignalOf1024SamplesRefusesTheImport)
{
    exec("INSERT INTO paciente (id_paciente, nome, nascimento) VALUES (10, 'Ana', '1980-01-02')");
    exec("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data, id_clinica, Id_Ultimo_Tipo_Exame) "
         "VALUES (100, 1, 10, '2012-03-01', 0, 1)");
    configuracao(50, "Tracado", "cinquenta");
    exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_lista_exames, Id_indice_consulta, Id_Tipo_Exame, Id_Exame, "
         "Id_Configuracao_Exame, str_ouvido_visualizado, Id_Criterio_Analise, Id_faixa) "
         "VALUES (1000, 100, 1, 1, 50, 'Ambos', 1, 0)");
    // At two bytes a sample, 2000 bytes are the 1000 samples a trace holds and 2048 are 1024. The
    // good signal comes first, so the refusal has to cover the whole archive and not just the row
    // at fault.
    for (const auto& [id, canal, bytes] : {std::tuple{5000, 1, 2000}, std::tuple{5001, 2, 2048}})
        exec("INSERT INTO Consulta_Sinais_aquisitados (Id_Sinais_Aquisitados, Id_indice_lista_exames, Id_Canal, "
             "Str_Sinal_Aquisitado, Sng_Offset_Sinal, Str_numero_de_bytes_amostra, "
             "Str_Fundo_Escala_Sinal_Aquisitado, Str_Estimulos_Gerados, Str_Estimulos_Promediados) "
             "VALUES (?,1000,?,?,0.5,'2', '1µV', '2000', '2000')",
             {id, canal, QByteArray(bytes, '\x07')});
    const QString zip = dir.file("pendrive/" + exchange::nome_arquivo_pacientes(QDate(2012, 3, 7)));
    QDir().mkpath(dir.file("pendrive"));
    ASSERT_TRUE(exchange::exporta_pacientes(origem, "\\EXPORT_143005", zip, {10}));
    // With the exported rows removed, children before parents, the installed database no longer
    // has patient 10. The zero count at the end then shows that no patient came in from the
    // archive.
    exec("DELETE FROM Consulta_Sinais_aquisitados");
    exec("DELETE FROM Consulta_Lista_de_exames");
    exec("DELETE FROM consulta");
    exec("DELETE FROM paciente");
    guarda_estado();
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    // The archive still opens and lists its patients; the refusal belongs to the import step that
    // follows.
    ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
    confere_recusa(exchange::fun__importar(pasta(), a.arquivo_banco, a.pacientes), 2048);
    EXPECT_EQ(count("paciente"), 0);
}

// A 2.0 archive whose second signal row holds 1024 two-byte samples.
TEST_F(SinaisImportacao, A20SignalOf1024SamplesRefusesTheImport)
{
    const QString zip = extest20::monta_arquivo_20(dir, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("UPDATE consulta_sinais_aquisitados SET Sinal_Aquisitado=? WHERE id_sinais_aquisitados=5001");
        // The signal is bound as text, one character for each byte, so 2048 characters stand for
        // 1024 two-byte samples.
        q.addBindValue(platform::from_cp1252(QByteArray(2048, 'A')));
        EXPECT_TRUE(q.exec());
    });
    guarda_estado();
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
    confere_recusa(exchange::fun__importar(pasta(), a.arquivo_banco, a.pacientes), 2048);
}

// A 1.0 archive: 750 samples grow to the trace's 1000, but 1024 cannot.
TEST_F(SinaisImportacao, A10SignalOf1024SamplesRefusesTheImport)
{
    arq10::paciente p;
    p.codigo = 7;
    p.nome = "Zeca";
    arq10::consulta c;
    c.arquivo = "PEC00007001.MDB";
    c.exames = {{4, 3, arq10::codigos({9, 12, 0, 1, 15, 8, 1, 0}), arq10::texto_exame(), QVariant()}};
    // 1500 bytes are 750 samples, a length the import accepts; 2048 bytes are 1024, and that is
    // the size the message must name.
    c.sinais = {{4, 1, QByteArray(1500, '\x05'), 2.5, 0.5}, {4, 2, QByteArray(2048, '\x05'), 10, 500}};
    const QString zip = dir.file("sqlite/arquivo 10.zip");
    QDir().mkpath(dir.file("sqlite"));
    ASSERT_NO_FATAL_FAILURE(arq10::monta_arquivo(dir.file("fontes"), zip, {{7, p.nome}}, {p}, {c}));
    guarda_estado();
    const exchange::arquivo_pacientes a = exchange::abre_arquivo_pacientes(zip, pasta());
    ASSERT_EQ(a.situacao, exchange::arquivo_pacientes::listado);
    // The 1.0 import is given the zip itself, where the other two tests pass the arquivo_banco
    // found at opening.
    confere_recusa(exchange::fun__importar_10(zip, pasta(), a.pacientes), 2048);
}

} // namespace
