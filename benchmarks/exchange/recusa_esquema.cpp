// Times the refusal of a crafted file on the road a clinic uses, for
// /usr/bin/time: the listing of a patient archive in the import window
// ("listagem") or the staging and restore of a database backup
// ("restauracao"). The data folder gets an installed database when it has
// none; the messages asked and the database's SHA-256 before and after are
// printed.
//   recusa_esquema listagem|restauracao <arquivo.zip> <pasta de dados>
#include "database/database.h"
#include "exchange/arquivo_troca.h"
#include "exchange/pacientes_troca.h"
#include "maintenance/copia_banco.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTime>

#include <cstdio>

namespace {

QByteArray soma(const QString& arquivo)
{
    QFile f(arquivo);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return "(unreadable)";
    return h.result().toHex();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("listagem") && args[1] != QLatin1String("restauracao"))) {
        std::fprintf(stderr, "uso: recusa_esquema listagem|restauracao <arquivo.zip> <pasta de dados>\n");
        return 2;
    }
    const QString zip = args[2];
    const QString pasta = QDir(args[3]).absolutePath();
    QDir().mkpath(pasta);
    const QString banco = database::database_file(pasta);
    platform::PromptScript script;
    if (!QFile::exists(banco) && !database::create_installed_database(banco))
        return 3;
    if (!gsub__conecta_bd(pasta).ok() || !gsub__verifica_tabelas_se_necessitam_alteracao())
        return 3;
    script.clear();
    const QByteArray antes = soma(banco);
    bool recusado = false;
    if (args[1] == QLatin1String("listagem")) {
        const exchange::arquivo_pacientes a =
            exchange::abre_arquivo_pacientes(zip, exchange::caminho_pasta(pasta, QStringLiteral("\\IMPORT_000001")));
        recusado = a.situacao != exchange::arquivo_pacientes::listado;
        std::printf("listed patients: %zu\n", a.pacientes.size());
    } else {
        maintenance::AnaliseCopia a = maintenance::analisar_copia_banco(zip, pasta, QTime(1, 2, 3));
        if (a.situacao == maintenance::AnaliseCopia::Valida) {
            QString erro;
            recusado = !maintenance::concluir_restauracao(a, pasta, &erro);
            std::printf("restore: %s\n", recusado ? qPrintable(erro) : "com sucesso");
        } else {
            recusado = true;
            std::printf("restore refused: %s\n", qPrintable(maintenance::texto_copia_defeituosa(zip, a.motivo)));
        }
    }
    gsub__desconecta_bd();
    for (const QString& m : script.message_texts())
        std::printf("message: %s\n", qPrintable(m));
    const QByteArray depois = soma(banco);
    std::printf("sha256 before: %s\nsha256 after:  %s\n%s\n", antes.constData(), depois.constData(),
                recusado ? "refused" : "accepted");
    return recusado ? 0 : 1;
}
