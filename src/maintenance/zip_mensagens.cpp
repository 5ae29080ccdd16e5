/*
 * Turns the id of a zip message event into a display text, a reply code and a failure flag. Two
 * constant tables hold the answers, one for creating an archive and one for extracting, and an id
 * has a meaning only together with its table. The template responder does the whole lookup. The
 * two gfun__ functions take the event as separate arguments and the two in maintenance take a
 * platform::ZipMessage, but all four end in responder, so both forms give the same answer. The
 * tables are only read, so calls may come in any order.
 */
#include "maintenance/zip_mensagens.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row: the key and the three results handed back for it. Rows are initialised by
// position, so reordering the fields means reordering both tables and TRACO as well. For example,
// {102, "abortando", 1, 1} reads as id 102, its text, reply 1, job failed.
struct Entrada {
    // Unique within one table but not across the two: 132 is "nome diferente:" when creating and
    // "Arquivo para memória: %s" when extracting. A new row needs an id its table does not hold
    // yet, because the search stops at the first match.
    int16_t id;
    // Points at a string literal, which lasts as long as the program, so the row owns nothing. The
    // encoding matters because responder decodes the bytes with fromUtf8; literals in another
    // encoding would lose their accented letters.
    const char* texto;  // UTF-8
    // responder writes -1 before it looks at the row, so with -1 here the caller receives -1 and
    // not the value it had passed in. Ids 104 and 106 of the creating table are the rows that use
    // it.
    int16_t resposta;   // -1: the reply code is left as it is
    // 1 when the message marks the job as failed, else 0; responder returns it unchanged. It is
    // set row by row and does not follow from the reply code: ids 101 and 103 of the creating
    // table both reply 1, but only 101 counts as a failure.
    uint8_t falha;
};

// Appends the OK/Cancel instruction as a second line. The pieces are joined at compile time, so
// `t` must be a string literal, not a variable. Each row built with it replies 67 and is not a
// failure; a new disk prompt should keep to that pair. Id 513 becomes "Por favor, insira o disco
// %d." followed by the instruction on its own line.
#define DISCO(t) t "\nPressione OK para continuar ou Cancelar para interromper."
// Ends one line of the listing of command values with CR LF, again by joining literals. It serves
// ids 192 to 238 of the creating table and 76 and 77 of the extracting one, which all reply 1
// without failure.
#define LINHA(t) t "\r\n"

// Creating side, by id.
const Entrada kCompactador[] = {
    {101, "arquivo zip está vazio, não pode torná-lo como uma antiga " "ou última entrada", 1, 1},
    {102, "abortando", 1, 1},
    {103, "estava processando os argumentos", 1, 0},
    {104, "Alerta do Compactador", -1, 0},
    {105, "Advertência do Compactador", 1, 0},
    {106, "Requisição do Compactador", -1, 0},
    {107, "Erro no Compactador", 1, 1},
    {108, "\\\\DYNAZIP.LOG", 1, 0},
    {132, "nome diferente:", 1, 0},
    {135, "não encontrado ou vazio", 1, 1},
    {136, "não pôde abrir para leitura, simplesmente deve sobrescrever a entrada:", 1, 1},
    {137, "não pôde abrir para leitura:", 1, 1},
    {138, "arquivo zip vazio", 1, 1},
    {139, "novo arquivo anterior como:", 1, 0},
    {140, "estava criando a lista modelo", 1, 0},
    {142, "encriptação não suportada", 1, 1},
    {143, "estava obtendo senha de encriptação", 1, 0},
    {145, "nada para selecionar de", 1, 1},
    {146, "caminho inválido", 1, 1},
    {148, "data inválida", 1, 1},
    {149, "não é permitido repetir nomes no arquivo zip", 1, 1},
    {150, "estava processando lista de arquivos", 1, 0},
    {151, "lista sufixo perdida", 1, 0},
    {152, "opção(öes) inválida(s) usadas com ZIP_DELETE", 1, 1},
    {154, "alocando aquivo temporário", 1, 0},
    {155, "estava acrescentando nomes para o arquivo zip", 1, 0},
    {156, "estava sobrescrevendo o arquivo zip original", 1, 0},
    {157, "opção não encontrada:", 1, 0},
    {158, "estava quase para compactar ", 1, 0},
    {159, "estava copiando", 1, 0},
    {160, "Resposta do compactador:", 1, 0},
    {192, LINHA("--- Valores dos comandos de entrada do compactador ---"), 1, 0},
    {193, LINHA("Função:  %d "), 1, 0},
    {194, LINHA("lpszZIPFile: %#08lx "), 1, 0},
    {195, LINHA("lpszItemList: %#08lx "), 1, 0},
    {196, LINHA("lpMajorStatus: %#08lx "), 1, 0},
    {197, LINHA("lpMajorUserData: %#08lx "), 1, 0},
    {198, LINHA("lpMinorStatus: %#08lx "), 1, 0},
    {199, LINHA("lpMinorUserData: %#08lx "), 1, 0},
    {200, LINHA("dosifyFlag: %d "), 1, 0},
    {201, LINHA("recurseFlag: %d "), 1, 0},
    {202, LINHA("compFactor: %d "), 1, 0},
    {203, LINHA("quietFlag: %d "), 1, 0},
    {204, LINHA("pathForTempFlag: %d "), 1, 0},
    {205, LINHA("lpszTempPath: %#08lx "), 1, 0},
    {206, LINHA("fixFlag: %d "), 1, 0},
    {207, LINHA("fixHarderFlag: %d "), 1, 0},
    {208, LINHA("includeVolumeFlag: %d "), 1, 0},
    {209, LINHA("deleteOriginalFlag: %d "), 1, 0},
    {210, LINHA("growExistingFlag: %d "), 1, 0},
    {211, LINHA("noDirectoryNamesFlag: %d "), 1, 0},
    {212, LINHA("convertLFtoCRLFFlag: %d "), 1, 0},
    {213, LINHA("addCommentFlag: %d "), 1, 0},
    {214, LINHA("lpszComment: %#08lx "), 1, 0},
    {215, LINHA("afterDateFlag: %d "), 1, 0},
    {216, LINHA("lpszDate: %#08lx "), 1, 0},
    {217, LINHA("oldAsLatestFlag: %d "), 1, 0},
    {218, LINHA("includeOnlyFollowingFlag: %d "), 1, 0},
    {219, LINHA("lpszIncludeFollowing: %#08lx "), 1, 0},
    {220, LINHA("excludeFollowingFlag: %d "), 1, 0},
    {221, LINHA("lpszExludeFollowing: %#08lx "), 1, 0},
    {222, LINHA("noDirectoryEntriesFlag: %d "), 1, 0},
    {223, LINHA("includeSysHiddenFlag: %d "), 1, 0},
    {224, LINHA("dontCompressTheseSuffixesFlag: %d "), 1, 0},
    {225, LINHA("lpszStoreSuffixes: %#08lx "), 1, 0},
    {226, LINHA("encryptFlag: %d "), 1, 0},
    {227, LINHA("lpszEncryptCode: %#08lx "), 1, 0},
    {228, LINHA("lpMessageDisplay: %#08lx "), 1, 0},
    {229, LINHA("lpMessageDisplayData: %#08lx "), 1, 0},
    {230, LINHA("wMultiVolControl: %#04x "), 1, 0},
    {231, LINHA("wZipSubOptions: %#04x "), 1, 0},
    {232, LINHA("lResv1: %#08lx "), 1, 0},
    {233, LINHA("lResv2: %#08lx "), 1, 0},
    {234, LINHA("lpszExtProgTitle: %#08lx "), 1, 0},
    {235, LINHA("lpRenameProc: %#08lx "), 1, 0},
    {236, LINHA("lpRenameUserData: %#08lx "), 1, 0},
    {237, LINHA("lpMemBlock: %#08lx "), 1, 0},
    {238, LINHA("lMemBlockSize: %ld "), 1, 0},
    {256, "", 1, 0},
    {257, "Ocupado, não é possível recomeçar agora", 1, 1},
    {258, "Fim inesperado do arquivo zip", 1, 1},
    {259, "Estrutura do arquivo zip inválida", 1, 1},
    {260, "Sem memória", 1, 1},
    {261, "Erro lógico interno", 1, 1},
    {262, "Entrada muito longa para ser processada", 1, 1},
    {263, "Formato do comentário inválido", 1, 1},
    {264, "Arquivo zip inválido ou memória insuficiente", 1, 1},
    {265, "Operação interrompida pela aplicação", 1, 1},
    {266, "Fallha no arquivo temporário", 1, 1},
    {267, "Falha na leitura do arquivo de entrada", 1, 1},
    {268, "Nada para fazer!", 1, 1},
    {269, "Arquivo zip vazio ou não encontrado", 1, 1},
    {270, "Falha na escrita do arquivo de saída, há possibilidade do disco estar cheio", 1, 1},
    {271, "Não pôde criar arquivo de saída", 1, 1},
    {272, "Parâmetros de controle inválido", 1, 1},
    {273, "Não pôde completar a operação", 1, 1},
    {274, "Arquivo não encontrado ou leitura não permitida", 1, 1},
    {275, "Erro de mídia encontrado", 1, 1},
    {276, "Parâmetros de controle Multi-Volume inválidos", 1, 1},
    {277, "Uso inadequado do arquivo zip Multi-Volume", 1, 1},
    {304, "especificado simplesmente uma ação", 1, 0},
    {305, "nome de tamanho zero para a entrada #", 1, 0},
    {306, "cabeçalho local estendido inválido para", 1, 1},
    {307, "tamanho comprimido inválido com cabeçalho estendido", 1, 1},
    {308, "cabeçalho local estendido não encontrado para", 1, 1},
    {309, "cabeçalho central com assinatura estranha", 1, 1},
    {310, "deslocamento local no cabeçalho central incorreto para", 1, 1},
    {311, "nomes diferentes nos cabeçalhos local e central para", 1, 1},
    {312, "feito pela versão %d.%d no sistema tipo %d:", 1, 1},
    {313, "precisa descompactar %d.%d no sistema tipo %d:", 1, 1},
    {314, "local flags = 0x%04x, central = 0x%04x:", 1, 1},
    {315, "bits indefinidos usados nos flags = 0x%04x:", 1, 1},
    {316, "método de compreensão desconhecido %u:", 1, 1},
    {317, "começa no disco %u:", 1, 0},
    {318, "atributos internos desconhecidos = 0x%04x:", 1, 1},
    {319, "atributos externos desconhecidos = 0x%08lx:", 1, 1},
    {320, "tinha %d bytes de dados extra:", 1, 0},
    {321, "local extra (%d bytes) != central extra (%d bytes):", 1, 0},
    {322, "erro no arquivo ZIP... assinatura final perdida", 1, 1},
    {323, "informção multi-disco ignorada", 1, 0},
    {324, "contador errado no fim do diretório central", 1, 0},
    {325, "tamanho do diretório central está incorreto", 1, 0},
    {326, "início do diretório central está incorreto", 1, 0},
    {327, "tinha um prefácio de %ld bytes", 1, 0},
    {328, "lixo no fim do arquivo zip ignorado", 1, 0},
    {329, "não pode remover diretório pai", 1, 0},
    {330, "nome vazio criado enquanto incluia caminhos", 1, 0},
    {331, "nome diferente:", 1, 0},
    {332, "ct_init: sem memória", 1, 0},
    {333, "bloco desaparecido", 1, 0},
    {334, "não pode mover fim de linha nos arquivos binários", 1, 0},
    {380, "alocação de janela", 1, 0},
    {390, "alocação da tabela fragmentada", 1, 0},
    {391, "Item %d de %d", 1, 0},
    {392, "erro inesperado no arquivo zip", 1, 0},
    {393, "não pode re-escrever método", 1, 0},
    {394, "erro na compactação: armazenamento não suportado para conexões ou dispositivos", 1, 0},
    {395, "Memória para Arquivo", 1, 0},
    {400, "diagnóstico da compactação: GetVolumeInformation falhou\n", 1, 0},
    {401, "diagnóstico da compactação: GetFileAttributes falhou\n", 1, 0},
    {402, "tamanho inválido", 1, 0},
    {512, DISCO("Por favor, insira o primeiro disco do conjunto Multi-volume. "), 67, 0},
    {513, DISCO("Por favor, insira o disco %d."), 67, 0},
    {514, DISCO("Por favor, insira o disco %d de %d."), 67, 0},
    {515, "Disco não pôde ser apagado ou formatado.", 1, 0},
    {516, "Primeiro disco inválido. Tente novamente.", 1, 0},
    {517, DISCO("Por favor, insira o último disco do conjunto Multi-volume."), 67, 0},
    {518, "A mídia não é removível e não pode ser usada para uma operação Multi-volume.", 1, 1},
    {519, "O mesmo disco não pode ser usado como fonte e destino", 1, 0},
    {520, "Mídia está protegida para escrita ou falhou.\nInsira um disco que possa ser escrito.", 1, 0},
    {600, "Erro na abertura do arquivo ZIP!", 1, 0},
    {601, "Erro na leitura do arquivo ZIP!", 1, 0},
    {602, "Erro na escrita do arquivo ZIP!", 1, 0},
    {603, "Formatando Drive %c:...", 1, 0},
    {604, "Formatando Cilindro %d", 1, 0},
    {605, "Apagando Drive %c:...", 1, 0},
    {606, "Inicializando Mídia...", 1, 0},
    {700, "Processando lista de arquivos... Aguarde.", 1, 0},
};

// A row whose text is just a dash, with reply 1 and no failure. It is not the same as leaving the
// id out: TRACO(15) makes responder set the text to "-" and the reply to 1, while an absent id
// such as 74 leaves the text alone and replies -1. The macro has no trailing comma, so each use
// supplies its own.
#define TRACO(n) {n, "-", 1, 0}

// Extracting side, by id.
const Entrada kDescompactador[] = {
    {2, DISCO("Por favor, insira o primeiro disco do conjunto Multi-volume.") "\n", 67, 0},
    {3, DISCO("Por favor, insira o disco %d. "), 67, 0},
    {4, DISCO("Por favor, insira o disco %d de %d. "), 67, 0},
    {5, "O disco não pôde ser apagado ou formatado.", 1, 1},
    {6, "Primeiro disco inválido. Tente novamente.", 1, 0},
    {7, DISCO("Por favor, insira o último disco do conjunto Multi-volume."), 67, 0},
    {8, "A mídia não é removível e não pode ser usada para uma operação Multi-volume.", 1, 1},
    {9, "O mesmo disco não pode ser usado como fonte e destino", 1, 1},
    {10, "Erro na abertura do arquivo ZIP!", 1, 1},
    {11, "Erro de leitura do arquivo ZIP!", 1, 1},
    {12, "Erro de escrita no arquivo ZIP!", 1, 1},
    {13, "Alerta do Descompactador", 1, 0},
    {14, "Advertência do Descompactador", 1, 0},
    TRACO(15), TRACO(16),
    {17, "Fim inesperado do arquivo zip", 1, 1},
    {18, "Estrutura inválida do arquivo Zip", 1, 1},
    {19, "Sem memória", 1, 1},
    {20, "Sem memória", 1, 1},
    TRACO(21), TRACO(22), TRACO(23),
    {24, "Arquivo não encontrado", 1, 1},
    TRACO(25),
    {26, "Não há arquivos para testar, descompactar, etc.", 1, 1},
    TRACO(27), TRACO(28), TRACO(29), TRACO(30), TRACO(31), TRACO(32), TRACO(33), TRACO(34),
    TRACO(35), TRACO(36), TRACO(37), TRACO(38), TRACO(39),
    {40, "Índice fora do limite", 1, 0},
    {41, "Arquivo Multi-Volume não suportado", 1, 0},
    TRACO(42),
    {43, "Erro na criação do arquivo de saída", 1, 0},
    {44, "Erro na abertura do arquivo", 1, 0},
    TRACO(45), TRACO(46), TRACO(47), TRACO(48), TRACO(49), TRACO(50), TRACO(51), TRACO(52),
    TRACO(53),
    {54, "Erro de CRC", 1, 0},
    {55, "Operação cancelada pelo aplicativo", 1, 0},
    {56, "Arquivo criptografado ignorado", 1, 0},
    {57, "Arquivo ignorado, método de compressão desconhecido", 1, 0},
    TRACO(58),
    {59, "Chave para descriptografar incorreta ou não encontrada", 1, 0},
    {60, "Ocupado. Não é possível recomeçar agora", 1, 0},
    {61, "Não é possível extrair o item de Volume ID", 1, 0},
    {62, "Erro de sintaxe no comando", 1, 0},
    {63, "Operação cancelada pelo usuário", 1, 0},
    {64, "Operação ignorada pelo usuário", 1, 0},
    {65, "Disco cheio", 1, 0},
    {66, "Erro no descompactador:", 1, 0},
    {67, "Resposta do descompactador:", 1, 0},
    {68, "%s já existe, você deseja sobrescrevê-lo?", 45, 0},
    {69, "Requisição do descompactador:", 1, 0},
    {70, "%s está criptografado e você não forneceu o código correto. Ir para o próximo item (se existir)?", 45, 0},
    {71, "Item %d de %d", 1, 0},
    {72, "Extraindo: %s", 1, 0},
    {73, "Testando: %s", 1, 0},
    {76, LINHA("--- Valores dos comandos de entrada do descompactador ---"), 1, 0},
    {77, LINHA("Função: %d "), 1, 0},
    {102, "Não foi indicado um arquivo ZIP válido", 1, 0},
    {103, "Problemas lendo o arquivo ZIP", 1, 0},
    {104, "Arquivo ZIP ou especificação de arquivo não fornecida", 1, 0},
    {105, "Arquivo ZIP ou especificação de arquivo vazia", 1, 0},
    {106, "Estrutura do comando de descompactação não fornecida", 1, 0},
    {107, "Não foram encontrados mais ítens", 1, 0},
    {108, "Problemas na abertura do arquivo ZIP", 1, 0},
    {109, "O caminho do destino é necessário para atualização", 1, 0},
    {110, "O caminho de destino não está completo", 1, 0},
    {111, "É necessário incluir a letra do drive no caminho de destino", 1, 0},
    {112, "Erro na alocação de memória do heap local ", 1, 0},
    {113, "Nome do arquivo ZIP não foi fornecido", 1, 0},
    {114, "A estrutura do arquivo ZIP está com problema", 1, 0},
    {115, "Índice especificado está fora da faixa", 1, 0},
    {116, "Recomeço não permitido ", 1, 0},
    {117, "O tamanho do UNZIPCMDSTRUCT está incorreto.", 1, 0},
    {118, "Can't freshen and update at the same time", 1, 0},
    {119, "Chave para descriptografar não fornecida ou é muito grande", 1, 0},
    {120, "Caminho de destino não fornecido", 1, 0},
    {121, "Função requisitada desconhecida", 1, 0},
    {122, "Lista de ítens não fornecida", 1, 0},
    {123, "Índice muito grande", 1, 0},
    {124, "Problema extraindo arquivo(s)", 1, 0},
    {125, "Nenhum item coincide com a especifição de arquivo", 1, 0},
    {126, "Você está tentando descompactar o arquivo ZIP sobre ele mesmo, o que não é permitido. \\nIgnorando este item...", 1, 0},
    {128, "%s já existe e é um arquivo somente para leitura, você deseja sobrescrevê-lo?", 45, 0},
    {129, "Aspas incorretas.", 1, 0},
    {130, "Índice referencia arquivo de nome longo.", 1, 0},
    {131, "Parâmetros inconsistentes no UNZIP_FILETOMEM.", 1, 0},
    {132, "Arquivo para memória: %s", 1, 0},
    {141, "Erro na allocação de memória do heap  ", 1, 0},
    {142, "Requisição na troca de nome do descompactador", 1, 0},
};

#undef TRACO
#undef LINHA
#undef DISCO

// The lookup behind all four public functions. The table is taken by reference to an array, so N
// is deduced and the search bounds follow the table's real size; rows can be added without
// updating a count. Passing a plain pointer would not compile. `classe` and `id` are copies, so
// the caller's values stay as they were; results leave through `texto`, `resposta` and the return
// value. For example, id 512 in the creating table gives the two-line disk prompt, reply 67 and
// return 0.
template <size_t N>
uint8_t responder(const Entrada (&tabela)[N], int16_t classe, int16_t id, QString& texto, int16_t& resposta)
{
    // Set before the early returns below, so that a message of another class or an unknown id
    // still leaves a defined reply and no value from an earlier event.
    resposta = -1;
    // Ids are compared only for this class. A message of another class could carry a number that
    // is also in the table, and would otherwise get a text and a failure flag that do not belong
    // to it.
    if (classe != platform::kClasseMensagemZip)
        return 0;
    // A linear search from the first row. It does not depend on the rows being sorted; their order
    // by id only helps the reader. Should an id appear twice, the later row would never be
    // reached.
    const auto it = std::find_if(std::begin(tabela), std::end(tabela), [id](const Entrada& e) { return e.id == id; });
    // An unknown id is not an error: the return is 0, the reply stays -1 and `texto` keeps what
    // the caller had in it. Id 109 does this in the creating table, though the extracting table
    // has a row for it.
    if (it == std::end(tabela))
        return 0;
    // Overwrites whatever text came with the event. Conversions are copied literally, so id 391
    // yields "Item %d de %d" with no numbers in it.
    texto = QString::fromUtf8(it->texto);
    // A row with -1 keeps the default set above. Id 104 of the creating table therefore returns
    // the same reply as an unknown id, but with its text filled in.
    if (it->resposta != -1)
        resposta = it->resposta;
    return it->falha;
}

} // namespace

// The unnamed arguments are neither read nor written. `classe` and `id` are non-const references,
// so callers must pass variables of exactly these types, yet both come back unchanged.
uint8_t gfun__retorna_mensagem_compactador(int16_t& classe, int32_t&, int16_t& id, int32_t&, QString& texto,
                                           int32_t&, int16_t& resposta)
{
    return responder(kCompactador, classe, id, texto, resposta);
}

// Same contract as the creating side, answered from the other table. Calling the wrong one of the
// pair raises no error, it just gives another answer: id 102 is a failure when creating but not
// when extracting.
uint8_t gfun__retorna_mensagem_descompactador(int16_t& classe, int32_t&, int16_t& id, int32_t&, QString& texto,
                                              int32_t&, int16_t& resposta)
{
    return responder(kDescompactador, classe, id, texto, resposta);
}

namespace maintenance {

// Updates the message in place: m.resposta is always overwritten, with -1 when there is no answer,
// and m.texto only when the id is found. The failure flag is not stored in the message, so the
// caller has to take it from the return value.
uint8_t responder_compactador(platform::ZipMessage& m)
{
    return responder(kCompactador, m.classe, m.id, m.texto, m.resposta);
}

// Works like responder_compactador, on the extracting table. Id 68, for example, leaves the
// overwrite question in m.texto and 45 in m.resposta, and returns 0.
uint8_t responder_descompactador(platform::ZipMessage& m)
{
    return responder(kDescompactador, m.classe, m.id, m.texto, m.resposta);
}

} // namespace maintenance
