/*
 * Reads and writes the service files as lists of lines, and builds the failure records and error
 * box texts that go with them. A reader or writer answers true or false and fills the caller's
 * FalhaArquivo with the reason; a null pointer means the caller does not want it. Contents are
 * held whole in memory both ways, so a list is handed over complete or not at all.
 */
#include "calibration/arquivos_servico.h"

#include "platform/app_info.h"
#include "platform/codec_1252.h"
#include "platform/erro_gravacao.h"
#include "platform/gravacao_conferida.h"
#include "platform/prompts.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"

#include <QFile>
#include <QRegularExpression>

bool le_linhas_texto(const QString& caminho, QStringList& linhas, FalhaArquivo* falha)
{
    QFile f(caminho);
    if (!f.exists()) {
        if (falha)
            *falha = {ERRO_ARQUIVO_NAO_ENCONTRADO, QStringLiteral("File not found")};
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (falha)
            *falha = {ERRO_ACESSO_ARQUIVO, QStringLiteral("Path/File access error")};
        return false;
    }
    const QByteArray conteudo = f.readAll();
    QStringList lidas;
    if (!conteudo.isEmpty()) {
        // "A", CR LF, "B", CR LF splits into three pieces, the last one empty, and gives two
        // lines; without the final line end the result is the same.
        const QList<QByteArray> brutas = conteudo.split('\n');
        for (int i = 0; i < brutas.size(); ++i) {
            QByteArray bruta = brutas.at(i);
            // What follows the last line end is no line of its own.
            if (i == brutas.size() - 1 && bruta.isEmpty())
                break;
            if (bruta.endsWith('\r'))
                bruta.chop(1);
            lidas << platform::from_cp1252(bruta);
        }
    }
    // Assigned at the very end, so the early returns above leave the caller's list as it was.
    linhas = lidas;
    return true;
}

bool grava_linhas_texto(const QString& caminho, const QStringList& linhas, FalhaArquivo* falha)
{
    QByteArray conteudo;
    // An empty list makes empty content, which is still handed on to be written.
    for (const QString& linha : linhas)
        conteudo += platform::to_cp1252(linha) + "\r\n";
    platform::FalhaGravacao falha_gravacao;
    if (platform::grava_arquivo_conferido(caminho, conteudo, falha_gravacao))
        return true;
    if (falha) {
        const platform::ErroGravacao erro = platform::erro_gravacao(falha_gravacao.numero);
        *falha = {erro.numero, erro.descricao};
    }
    return false;
}

bool numero_inteiro_servico(const QString& texto)
{
    static const QRegularExpression inteiro(QStringLiteral("^-?[0-9]+$"));
    return inteiro.match(texto).hasMatch();
}

FalhaArquivo falha_campos_faltando(int indice)
{
    return {ERRO_CAMPOS_FALTANDO, platform::LoadResString(30684).arg(indice + 1), indice};
}

FalhaArquivo falha_valor_invalido(int indice, const QString& motivo)
{
    // The line number goes in before the reason, so a percent sign inside the reason is not taken
    // for a place to fill.
    return {ERRO_VALOR_INVALIDO, platform::LoadResString(30685).arg(indice + 1).arg(motivo), indice};
}

QString texto_erro_servico(const QString& procedimento, const QString& janela, int numero,
                           const QString& descricao, bool modulo)
{
    return platform::simple_error_text(procedimento, janela, numero, descricao,
                                       modulo ? platform::SimpleErrorWords::Modulo
                                              : platform::SimpleErrorWords::Formulario);
}

void erro_servico(const QString& procedimento, const QString& janela, int numero, const QString& descricao,
                  bool modulo)
{
    platform::MsgBox(texto_erro_servico(procedimento, janela, numero, descricao, modulo), platform::vbOKOnly,
                     platform::app_title());
}
