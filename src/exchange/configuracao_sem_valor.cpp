/*
 * Picks substitutes for configuration columns without a value: a fixed text, a time window or an
 * ear name. Only the window depends on shared state, the settings in g_ini.
 */
#include "exchange/configuracao_sem_valor.h"

#include "config/exam_validation.h"
#include "config/typ_ini.h"

namespace exchange {

QVariant ou_nao_se_aplica(const QVariant& v)
{
    // A QVariant holding a null QString is not itself null in Qt 6, hence the second test; an
    // empty but non-null text passes through.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
        return NAO_SE_APLICA;
    return v;
}

QString janela_temporal_nova(int tipo)
{
    if (tipo <= EXAME_NENHUM || tipo > EXAME_VEMP)
        tipo = EXAME_BERA;
    const QString atual = g_ini.exame[tipo].str_janela_temporal[CANAL_ESQUERDO];
    if (!atual.isEmpty())
        return atual;
    // Settings not yet read: the factory's window of that exam type.
    typ__ini fabrica;
    gsub_carrega_padroes_fabrica(fabrica, uint8_t(tipo));
    return fabrica.exame[tipo].str_janela_temporal[CANAL_ESQUERDO];
}

QString ouvido_dos_canais(int canais)
{
    switch (canais) {
    case 1: return QStringLiteral("Esquerdo");
    case 2: return QStringLiteral("Direito");
    default: return QStringLiteral("Ambos");
    }
}

} // namespace exchange
