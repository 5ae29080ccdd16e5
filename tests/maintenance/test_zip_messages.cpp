// Answers of the zip message events: exact texts, reply codes and the
// failure flag, for both sides, and the ids and classes left unanswered.
#include "maintenance/zip_mensagens.h"

#include <gtest/gtest.h>

namespace {

// One row pairs an id with the three results it must produce. For example, {107, "Erro no
// Compactador", 1, 1} means that id 107 sets that text, replies 1 and raises the failure flag.
struct Caso {
    int16_t id;
    const char* texto;  // nullptr: not answered (text left as it was)
    int16_t resposta;
    uint8_t falha;
};

// The macro is joined to the literal before it, so a difference there still counts: row 512 has a
// blank before the line break and row 513 has none, and both are compared exactly.
#define PRESSIONE "\nPressione OK para continuar ou Cancelar para interromper."

// Sends one id to the chosen side and checks the return value, the reply and the text together.
// EXPECT is used rather than ASSERT, so a wrong row reports all its differences and the loop goes
// on to the next row.
void verificar(bool compactador, const Caso& c)
{
    // Class 13 is the one the tables answer; OtherClassesAreNotAnswered covers its neighbours 12
    // and 14.
    int16_t classe = 13;
    // These three arguments differ from each other and are not examined after the call; the tests
    // expect nothing of them.
    int32_t a = 7, b = 8, d = 9;
    int16_t id = c.id;
    // A recognisable earlier text shows whether an unanswered id left the caller's string alone.
    QString texto = QStringLiteral("<anterior>");
    // No row expects 99, so a handler that forgets to write the reply fails even for the
    // unanswered ids, which must give -1.
    int16_t resposta = 99;
    const uint8_t r = compactador
                          ? gfun__retorna_mensagem_compactador(classe, a, id, b, texto, d, resposta)
                          : gfun__retorna_mensagem_descompactador(classe, a, id, b, texto, d, resposta);
    // The rows share the same three checks below, so a failure would not tell which one broke
    // without the side and the id in the trace.
    SCOPED_TRACE(std::string(compactador ? "creating " : "extracting ") + std::to_string(c.id));
    EXPECT_EQ(r, c.falha);
    EXPECT_EQ(resposta, c.resposta);
    // The table's accented texts are UTF-8 bytes and are decoded as such before the comparison. A
    // nullptr row expects the earlier text instead, which is different from row 256, answered with
    // an empty text.
    EXPECT_EQ(texto, c.texto ? QString::fromUtf8(c.texto) : QStringLiteral("<anterior>"));
}

// Text, reply and flag vary independently on this side: 104 and 106 set a text yet reply -1, while
// 103 replies 1 without the failure flag.
TEST(maintenance_zip_messages, CreatingSide)
{
    // Placeholders such as %d and %#04x are expected unfilled, because the handler returns the
    // pattern and not a finished sentence. The four rows ending in PRESSIONE are those that reply
    // 67.
    const Caso casos[] = {
        {101, "arquivo zip está vazio, não pode torná-lo como uma antiga ou última entrada", 1, 1},
        {102, "abortando", 1, 1},
        {103, "estava processando os argumentos", 1, 0},
        {104, "Alerta do Compactador", -1, 0},
        {105, "Advertência do Compactador", 1, 0},
        {106, "Requisição do Compactador", -1, 0},
        {107, "Erro no Compactador", 1, 1},
        {108, "\\\\DYNAZIP.LOG", 1, 0},
        {132, "nome diferente:", 1, 0},
        {331, "nome diferente:", 1, 0},
        {135, "não encontrado ou vazio", 1, 1},
        {149, "não é permitido repetir nomes no arquivo zip", 1, 1},
        {152, "opção(öes) inválida(s) usadas com ZIP_DELETE", 1, 1},
        {158, "estava quase para compactar ", 1, 0},
        {192, "--- Valores dos comandos de entrada do compactador ---\r\n", 1, 0},
        {193, "Função:  %d \r\n", 1, 0},
        {230, "wMultiVolControl: %#04x \r\n", 1, 0},
        {238, "lMemBlockSize: %ld \r\n", 1, 0},
        {256, "", 1, 0},
        {266, "Fallha no arquivo temporário", 1, 1},
        {270, "Falha na escrita do arquivo de saída, há possibilidade do disco estar cheio", 1, 1},
        {277, "Uso inadequado do arquivo zip Multi-Volume", 1, 1},
        {316, "método de compreensão desconhecido %u:", 1, 1},
        {317, "começa no disco %u:", 1, 0},
        {319, "atributos externos desconhecidos = 0x%08lx:", 1, 1},
        {321, "local extra (%d bytes) != central extra (%d bytes):", 1, 0},
        {391, "Item %d de %d", 1, 0},
        {400, "diagnóstico da compactação: GetVolumeInformation falhou\n", 1, 0},
        {512, "Por favor, insira o primeiro disco do conjunto Multi-volume. " PRESSIONE, 67, 0},
        {513, "Por favor, insira o disco %d." PRESSIONE, 67, 0},
        {514, "Por favor, insira o disco %d de %d." PRESSIONE, 67, 0},
        {517, "Por favor, insira o último disco do conjunto Multi-volume." PRESSIONE, 67, 0},
        {518, "A mídia não é removível e não pode ser usada para uma operação Multi-volume.", 1, 1},
        {520, "Mídia está protegida para escrita ou falhou.\nInsira um disco que possa ser escrito.", 1, 0},
        {600, "Erro na abertura do arquivo ZIP!", 1, 0},
        {603, "Formatando Drive %c:...", 1, 0},
        {700, "Processando lista de arquivos... Aguarde.", 1, 0},
        // Not in the table.
        {100, nullptr, -1, 0},
        {109, nullptr, -1, 0},
        {141, nullptr, -1, 0},
        {239, nullptr, -1, 0},
        {699, nullptr, -1, 0},
        {701, nullptr, -1, 0},
        {-5, nullptr, -1, 0},
    };
    for (const Caso& c : casos)
        verificar(true, c);
}

// The ids are separate from the creating side's: 101 is a failure there and unanswered here, while
// 141 is answered here and not there.
TEST(maintenance_zip_messages, ExtractingSide)
{
    // The questions 68, 70 and 128 reply 45, and the two disk requests 2 and 3 reply 67. Row 10
    // raises the flag although the creating side's 600 has the same text without it.
    const Caso casos[] = {
        {2, "Por favor, insira o primeiro disco do conjunto Multi-volume." PRESSIONE "\n", 67, 0},
        {3, "Por favor, insira o disco %d. " PRESSIONE, 67, 0},
        {5, "O disco não pôde ser apagado ou formatado.", 1, 1},
        {6, "Primeiro disco inválido. Tente novamente.", 1, 0},
        {10, "Erro na abertura do arquivo ZIP!", 1, 1},
        {11, "Erro de leitura do arquivo ZIP!", 1, 1},
        {18, "Estrutura inválida do arquivo Zip", 1, 1},
        {19, "Sem memória", 1, 1},
        {20, "Sem memória", 1, 1},
        {15, "-", 1, 0},
        {27, "-", 1, 0},
        {39, "-", 1, 0},
        {42, "-", 1, 0},
        {53, "-", 1, 0},
        {58, "-", 1, 0},
        {26, "Não há arquivos para testar, descompactar, etc.", 1, 1},
        {40, "Índice fora do limite", 1, 0},
        {43, "Erro na criação do arquivo de saída", 1, 0},
        {54, "Erro de CRC", 1, 0},
        {66, "Erro no descompactador:", 1, 0},
        {68, "%s já existe, você deseja sobrescrevê-lo?", 45, 0},
        {70, "%s está criptografado e você não forneceu o código correto. Ir para o próximo item (se existir)?", 45, 0},
        {71, "Item %d de %d", 1, 0},
        {72, "Extraindo: %s", 1, 0},
        {76, "--- Valores dos comandos de entrada do descompactador ---\r\n", 1, 0},
        {77, "Função: %d \r\n", 1, 0},
        {112, "Erro na alocação de memória do heap local ", 1, 0},
        {118, "Can't freshen and update at the same time", 1, 0},
        {126, "Você está tentando descompactar o arquivo ZIP sobre ele mesmo, o que não é permitido. \\nIgnorando este item...", 1, 0},
        {128, "%s já existe e é um arquivo somente para leitura, você deseja sobrescrevê-lo?", 45, 0},
        {141, "Erro na allocação de memória do heap  ", 1, 0},
        {142, "Requisição na troca de nome do descompactador", 1, 0},
        // Not in the table.
        {1, nullptr, -1, 0},
        {74, nullptr, -1, 0},
        {75, nullptr, -1, 0},
        {78, nullptr, -1, 0},
        {101, nullptr, -1, 0},
        {127, nullptr, -1, 0},
        {133, nullptr, -1, 0},
        {140, nullptr, -1, 0},
        {143, nullptr, -1, 0},
    };
    for (const Caso& c : casos)
        verificar(false, c);
}

TEST(maintenance_zip_messages, OtherClassesAreNotAnswered)
{
    for (int16_t classe : {int16_t(0), int16_t(12), int16_t(14)}) {
        for (bool compactador : {true, false}) {
            int16_t cl = classe;
            int32_t x = 0;
            // Both ids give reply 1 and flag 1 in class 13, so the 0 and -1 expected below can
            // come from the class alone.
            int16_t id = compactador ? 107 : 10;  // failures in class 13
            QString texto = QStringLiteral("igual");
            // Starting from 5 shows that the reply is overwritten with -1 even when the class is
            // refused, whereas the text stays as it was.
            int16_t resposta = 5;
            const uint8_t r = compactador ? gfun__retorna_mensagem_compactador(cl, x, id, x, texto, x, resposta)
                                          : gfun__retorna_mensagem_descompactador(cl, x, id, x, texto, x, resposta);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(resposta, -1);
            EXPECT_EQ(texto, QStringLiteral("igual"));
        }
    }
}

// Enters through the zip layer's message structure instead of the long argument list, and expects
// the texts and flags of table rows 135, 18 and 72.
TEST(maintenance_zip_messages, MessagesOfTheZipLayerGoThroughTheSameTables)
{
    platform::ZipMessage m;
    m.id = platform::zip_msg_criar::NAO_ENCONTRADO;
    EXPECT_EQ(maintenance::responder_compactador(m), 1);
    EXPECT_EQ(m.texto, QStringLiteral("não encontrado ou vazio"));
    // A fresh message keeps the text of the previous answer from passing for the next one.
    m = platform::ZipMessage{};
    m.id = platform::zip_msg_extrair::ESTRUTURA_INVALIDA;
    EXPECT_EQ(maintenance::responder_descompactador(m), 1);
    m = platform::ZipMessage{};
    m.id = platform::zip_msg_extrair::EXTRAINDO;
    EXPECT_EQ(maintenance::responder_descompactador(m), 0);
    EXPECT_EQ(m.texto, QStringLiteral("Extraindo: %s"));
}

} // namespace
