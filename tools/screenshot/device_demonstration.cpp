#include "device_demonstration.h"

#include <QDate>

DadosDispositivo dados_demonstracao()
{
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
    return dados;
}
