// Writes a device data file for a demonstration module to the path given.
//   quorvel_device_file_sample <Quorvel.dat>            writes it
//   quorvel_device_file_sample --update <Quorvel.dat>   writes it when it is
//     missing, or when the file there is a demonstration file an earlier
//     build wrote and the reader now refuses part of it; any other file (a
//     module's own, delivered with it) is left as it is.
#include "device_demonstration.h"

#include "platform/prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int grava(const QString& caminho)
{
    define_dados_dispositivo(dados_demonstracao());
    return gfun__grava_informacoes_do_dat(caminho);
}

// Whether the restored lines are a file this tool wrote: its lines one for
// one, whatever the calibration date (it has been a fixed date and a month
// before the day of writing), each calibration line either the nominal one
// written now or the empty one of the builds that wrote no calibration.
// Nothing else is demonstration data: a module's file names its own serial
// numbers and holds the values its calibration measured.
bool escrito_por_esta_ferramenta(const QStringList& linhas)
{
    // What it writes now, read back as the file is.
    const QTemporaryDir pasta;
    const QString caminho_novo = pasta.filePath(ARQUIVO_DAT);
    QStringList novas;
    if (!pasta.isValid() || grava(caminho_novo) != 0 || !gsub_carrega_arquivo_dat(caminho_novo, novas)
        || novas.size() != linhas.size())
        return false;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const QString& nova = novas.at(i);
        if (linha == nova)
            continue;
        if (nova.startsWith(QLatin1String("0;"))) {
            if (linha.section(QLatin1Char(';'), 0, 1) != nova.section(QLatin1Char(';'), 0, 1)
                || linha.count(QLatin1Char(';')) != nova.count(QLatin1Char(';')))
                return false;
        } else if (!nova.startsWith(QLatin1String("7;")) || linha != QLatin1String("7;;;;")) {
            return false;
        }
    }
    return true;
}

// --update: see the head of this file.
int atualiza(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists())
        return grava(caminho);
    // An unreadable file is nothing this tool can judge: the program
    // reports it at start.
    if (!info.isFile() || !info.isReadable())
        return 0;
    QStringList linhas;
    QList<int> ilegiveis;
    if (!gsub_carrega_arquivo_dat(caminho, linhas, &ilegiveis))
        return 0;
    // What the start-up reader makes of it: only a file it refuses in part
    // needs writing again.
    DadosDispositivo lidos;
    QStringList rejeitadas, ajustes_recusados;
    aplica_linhas_dat(linhas, lidos, &rejeitadas, ilegiveis, &ajustes_recusados);
    if (rejeitadas.isEmpty() && ajustes_recusados.isEmpty())
        return 0;
    if (!ilegiveis.isEmpty() || !escrito_por_esta_ferramenta(linhas))
        return 0;
    if (grava(caminho) != 0)
        return 1;
    std::printf("%s was the demonstration device file of an earlier build, without the calibration the program "
                "now requires: written again.\n",
                qPrintable(caminho));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool atualizar = args.size() == 3 && args.at(1) == QLatin1String("--update");
    if (!atualizar && (args.size() != 2 || args.at(1).startsWith(QLatin1String("--")))) {
        std::fprintf(stderr, "usage: %s [--update] <Quorvel.dat>\n", argv[0]);
        return 2;
    }
    // A tool without windows: the boxes the device data routines show (a
    // file the drive could not take, a file that cannot be read) are
    // answered by their default button and their texts go to the error
    // output, so that a failed write is told and ends the run with 1.
    platform::PromptScript caixas;
    const int resultado = atualizar ? atualiza(args.at(2)) : grava(args.at(1));
    for (const QString& texto : caixas.message_texts())
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    return resultado;
}
