/*
 * Fills and selects the list of analysis criteria for an exam type, and compares one stimulus
 * range of a criterion with the stimulus stored for a trace. The filling keeps texts and ids in
 * step, so an index in one finds its partner in the other. The comparison gathers a text line for
 * each thing that does not fit, and its caller turns those lines into a continue, refused or
 * failed code. Queries run in named recordset slots, closed after reading or by the handler that
 * catches the error.
 */
#include "analysis/criterion_choice.h"

#include "acquisition/trace_sql.h"
#include "analysis/analysis_common.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

namespace {
const QString FORMULARIO = QStringLiteral("frm__22_aquisicao");
const QString NENHUM = QStringLiteral("---");
} // namespace

QString gfun__item_qualificacao(const QString& nome, int32_t id)
{
    return nome + QStringLiteral(" - [") + vb::Format(id, QStringLiteral("0000")) + QLatin1Char(']');
}

int32_t gfun__numero_item_qualificacao(const QString& item)
{
    // Five characters are the least that can hold four digits and the closing bracket, so "---"
    // gives 0.
    if (item.size() < 5)
        return 0;
    // "Nome - [0003]" has 13 characters: mid(8, 4) gives "0003", hence 3.
    const QString digitos = item.mid(item.size() - 5, 4);
    return vb::IsNumeric(digitos) ? vb::CLng(vb::CDbl(digitos)) : 0;
}

bool sub__carrega_e_seleciona_combo_qualificacao(estado_qualificacao& e, int32_t id, uint8_t tipo, bool recarregar)
{
    const QString slot = QStringLiteral("qry_tabela_aux");
    try {
        if (tipo != EXAME_BERA) {
            if (!e.itens.isEmpty())
                e.selecionado = 0;
            return true;
        }
        // Index 0 is "---", so an id that is not in the list ends up as no criterion.
        int lembrado = 0;
        if (recarregar) {
            if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM Criterio_Analise WHERE id_tipo_exame=? ORDER BY nome COLLATE NOME_CI"),
                                  {int(tipo)}) != 0)
                return false;
            database::Recordset& rs = database::recordset(slot);
            e.itens = QStringList{NENHUM};
            e.ids = QList<int32_t>{0};
            for (rs.move_first(); !rs.eof(); rs.move_next()) {
                const int32_t chave = analise::longo(rs, QStringLiteral("id_criterio_analise"));
                e.itens << gfun__item_qualificacao(rs.text(QStringLiteral("nome")), chave);
                e.ids << chave;
                // The item was just appended, so its index is the size less one: the first
                // criterion gets 1, after "---".
                if (chave == id)
                    lembrado = int(e.itens.size()) - 1;
            }
            gsub__fecha_tabela(slot);
            e.selecionado = lembrado;
        } else {
            // Without a reload the id is looked up among the items already present, from 1 on to
            // pass over "---".
            for (int i = 1; i < e.itens.size(); ++i)
                if (e.itens[i] != NENHUM && i < e.ids.size() && e.ids[i] == id)
                    lembrado = i;
            if (!e.itens.isEmpty())
                e.selecionado = lembrado;
        }
        return true;
    } catch (const std::exception& ex) {
        gsub__fecha_tabela(slot);
        if (!dynamic_cast<const falha_ja_reportada*>(&ex))
            platform::gsub__erro_padrao(QStringLiteral("sub__carrega_e_seleciona_combo_qualificacao"), FORMULARIO, ex);
        return false;
    }
}

QString gfun__inconsistencias_criterio(int32_t id_faixa, uint8_t tipo, uint8_t tracado, const typ__ondas_matriz& ondas)
{
    const QString slot = QStringLiteral("qry_tabela_aux3");
    database::Recordset& rs =
        abre_ou_falha(slot, QStringLiteral("SELECT * FROM Criterio_Analise_Dados WHERE id_faixa=?"), {id_faixa});
    int inferior = 0, superior = 0;
    QString faixa, estimulo_faixa;
    if (rs.record_count() > 0) {
        rs.move_first();
        faixa = analise::texto(rs, QStringLiteral("faixaestimulo"));
        // The range text must be padded to three digits on both sides: "010-130" gives 10 and 130.
        inferior = vb::CInt(vb::CDbl(faixa.left(3)));
        superior = vb::CInt(vb::CDbl(faixa.right(3)));
        estimulo_faixa = rs.text(QStringLiteral("str_tipo_estimulo"));
    }
    gsub__fecha_tabela(slot);

    const typ__ondas& o = ondas(tipo, tracado);
    const double intensidade = vb::CDbl(o.Str_Estimulo);
    QString linhas;
    // Both limits belong to the range: with 010-130, an intensity of 130 passes and 135 adds a
    // line.
    if (!(inferior <= intensidade && intensidade <= superior))
        linhas += platform::LoadResString(31255) + faixa + platform::LoadResString(31256) + o.Str_Estimulo +
                  platform::LoadResString(31257);
    // A range whose stimulus type is "---" accepts every type; otherwise the two texts must be
    // identical.
    if (estimulo_faixa != NENHUM && estimulo_faixa != o.Str_Tipo_Estimulo)
        linhas += platform::LoadResString(31258) + o.Str_Tipo_Estimulo + platform::LoadResString(31259) +
                  estimulo_faixa + QStringLiteral("\r\n");
    return linhas;
}

uint8_t fun__analise_valida_criterio(int32_t id_faixa, uint8_t tipo, uint8_t tracado, const typ__ondas_matriz& ondas,
                                     bool perguntar)
{
    try {
        const QString linhas = gfun__inconsistencias_criterio(id_faixa, tipo, tracado, ondas);
        if (linhas.isEmpty())
            return VALIDACAO_CONTINUAR;
        if (!perguntar)
            return VALIDACAO_RECUSADA;
        const QString texto = platform::LoadResString(31260) + linhas + platform::LoadResString(31261);
        return platform::MsgBox(texto, platform::vbQuestion | platform::vbYesNo) == platform::vbNo ? VALIDACAO_RECUSADA
                                                                                                   : VALIDACAO_CONTINUAR;
    } catch (const std::exception& ex) {
        // An exception can leave gfun__inconsistencias_criterio before it closes its slot, so the
        // slot is closed here under the same name.
        gsub__fecha_tabela(QStringLiteral("qry_tabela_aux3"));
        if (!dynamic_cast<const falha_ja_reportada*>(&ex))
            platform::gsub__erro_padrao(QStringLiteral("fun__analise_valida_criterio"), FORMULARIO, ex);
        return VALIDACAO_FALHOU;
    }
}
