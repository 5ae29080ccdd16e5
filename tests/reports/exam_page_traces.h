#pragma once
// A BERA click trace as the exam page reads it: 500 samples of a 10 ms
// window on `ouvido`, with the stimulus rows' fields filled. Shared by the
// exam page tests and its benchmark; the samples are the caller's.
#include "acquisition/trace_record.h"
#include "platform/picture_box.h"

#include <vector>

inline void preenche_tracado_click(typ__ondas& t, int codigo, const QString& ouvido, const QString& estimulo)
{
    t.Id_exame = QString::number(codigo);
    t.Str_Ouvido = ouvido;
    t.Str_Ouvido_visualizado = ouvido;
    t.Str_Janela_Temporal = QStringLiteral("10ms");
    t.Str_Estimulo = estimulo;
    t.Str_Frequencia = QStringLiteral("171");
    t.Str_Estimulos_Gerados_canais_1_2 = QStringLiteral("2210");
    t.Str_Promediacoes = QStringLiteral("2000");
    t.Str_Mascaramento = QStringLiteral("---");
    t.Str_Tipo_Estimulo = QStringLiteral("Click");
    t.Str_Click_Polaridade = QStringLiteral("Alternada");
    t.str_tipo_de_fone = QStringLiteral("TDH-39");
    t.str_rotulo_tracado = QStringLiteral("%1-080E").arg(codigo, 2, 10, QLatin1Char('0'));
    t.str_numero_de_amostras = QStringLiteral("500");
    t.boo_possui_sinal = true;
    t.Str_Fundo_Escala_Sinal_Aquisitado[1] = QStringLiteral("1µV");
}

// The scale the trace panel's "por divisão" title names: the text printed
// at the top of the plot, left of its frame.
inline QString escala_do_painel(const std::vector<platform::picture_op>& journal)
{
    for (const auto& op : journal)
        if (op.kind == platform::picture_op::text && op.y1 == 500 && op.x1 < 100 && op.str.endsWith(QStringLiteral("V")))
            return op.str;
    return QString();
}
