// Writes a device data file for a demonstration module to the path given.
#include "device/device_data.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <Quorvel.dat>\n", argv[0]);
        return 2;
    }
    DadosDispositivo dados;
    dados.num_serie_modulo = QStringLiteral("KELTOC00001");
    // Calibrated a month ago, as a module delivered now: the yearly
    // calibration reminder has nothing to say at the first start.
    dados.data_calibracao = QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
    dados.num_serie_tdh39_esq = QStringLiteral("0000001");
    dados.num_serie_tdh39_dir = QStringLiteral("0000002");
    dados.num_serie_eartone_esq = QStringLiteral("0000000");
    dados.num_serie_eartone_dir = QStringLiteral("0000000");
    dados.num_serie_b71 = QStringLiteral("0000000");
    dados.fone_padrao = QStringLiteral("TDH-39");
    for (size_t i = 0; i < dados.offsets.size(); ++i)
        dados.offsets[i] = {g_faixas_ganho[i], QStringLiteral("0"), QStringLiteral("0"), QString()};
    // Every transducer and signal calibrated at its nominal level: a row
    // the file leaves out has no correction, and the program sends none of
    // its stimuli.
    for (size_t f = 0; f < g_fones_calibracao.size(); ++f)
        for (size_t s = 0; s < g_sinais_calibracao.size(); ++s)
            dados.calibracao[10 * f + s] = {g_fones_calibracao[f], g_sinais_calibracao[s], QStringLiteral("0"),
                                            QStringLiteral("0")};
    define_dados_dispositivo(dados);
    return gfun__grava_informacoes_do_dat(args[1]);
}
