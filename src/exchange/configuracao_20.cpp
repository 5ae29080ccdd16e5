#include "exchange/configuracao_20.h"

#include "config/exam_validation.h"
#include "database/database.h"
#include "exchange/configuracao_sem_valor.h"
#include "exchange/fonte_legada.h"
#include "exchange/sql_troca.h"
#include "parameters/rotulos_valores.h"
#include "platform/error_box.h"
#include "platform/vb_numbers.h"

#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>

namespace exchange {

namespace {

const QString& kNada = NAO_SE_APLICA;

// A Single (a Jet Single of the archive, see `simples`) is written with
// seven significant digits, as the earlier program wrote a single in the
// texts the configurations hold: its widened double would bring noise
// ("0,300000011920929" for 0.3).
QString texto(const QVariant& v)
{
    if (v.typeId() == QMetaType::Float)
        return vb::CStr(v.toFloat());
    if (v.typeId() == QMetaType::Double)
        return vb::CStr(v.toDouble());
    return v.toString();
}

// The archive columns the conversion reads.
const char* const kColunas[] = {
    "Estimulo_Tipo",       "Polaridade_click",    "Tom_Tipo",           "Estimulo_Ouvido",     "Estimulo_Frequencia",
    "Estimulo_Numero",     "Estimulo_Intensidade", "Ruido_Intensidade", "Estimulo_Duracao",    "Tom_Frequencia",
    "Tom_Duracao",         "Tom_Subida",          "Tom_Descida",        "Tom_Plato",           "Canal_1_Ganho",
    "Canal_1_Passa_Altas", "Canal_1_Passa_Baixas", "Canal_1_Notch",     "Canal_2_Ganho",       "Canal_2_Passa_Altas",
    "Canal_2_Passa_Baixas", "Canal_2_Notch",      "Ruido_Limite",       "Janela_analise",      "Promediacao_Interna",
    "Taxa_Aquisicao"};
constexpr int kNumeroColunas = int(std::size(kColunas));

// Where the columns of a row layout stand (-1: missing), and which are
// Singles. Every row of an archive has the same layout: it is worked out
// once, not by name for each column of each row.
struct disposicao {
    QStringList campos;
    QSet<QString> simples;
    std::array<int, kNumeroColunas> posicao{};
    std::array<bool, kNumeroColunas> simples_em{};
};

const disposicao& disposicao_de(const QSqlRecord& linha, const QSet<QString>& simples)
{
    static disposicao ultima;
    bool mesma = ultima.campos.size() == linha.count() && ultima.simples == simples;
    for (int k = 0; mesma && k < linha.count(); ++k)
        mesma = linha.fieldName(k) == ultima.campos.at(k);
    if (mesma)
        return ultima;
    ultima.campos.clear();
    for (int k = 0; k < linha.count(); ++k)
        ultima.campos << linha.fieldName(k);
    ultima.simples = simples;
    for (int c = 0; c < kNumeroColunas; ++c) {
        const QString nome = QString::fromLatin1(kColunas[c]);
        ultima.posicao[c] = linha.indexOf(nome);
        ultima.simples_em[c] = simples.contains(nome.toLower());
    }
    return ultima;
}

// A row of the archive, with the layout of its columns.
struct linha_20 {
    QSqlRecord valores;
    const disposicao& lugares;
};

// A column of the row (one of kColunas), a missing one the error a
// recordset gives for an unknown field; a Single's value as the Single it
// was.
QVariant coluna(const linha_20& r, const char* nome)
{
    int c = 0;
    while (c < kNumeroColunas && std::strcmp(kColunas[c], nome) != 0)
        ++c;
    Q_ASSERT(c < kNumeroColunas);
    const int k = c < kNumeroColunas ? r.lugares.posicao[c] : r.valores.indexOf(QString::fromLatin1(nome));
    if (k < 0)
        throw platform::RuntimeError(3265, QStringLiteral("Item not found in this collection."));
    const QVariant v = r.valores.value(k);
    if (v.isNull() || c == kNumeroColunas || !r.lugares.simples_em[c])
        return v;
    return QVariant(float(v.toDouble()));
}

// The columns the archive's copy declares as Jet Singles (lower case).
QSet<QString> colunas_simples()
{
    return sql::colunas_declaradas(database::cnt_importa(), QStringLiteral("configuracao_exame"), kTipoColunaSimples);
}

// A value left empty (Null) gives its column what this program writes
// where a setting does not apply: the loader opens no trace with an empty
// configuration column.
QVariant copia(const QVariant& v) { return v.isNull() ? QVariant(kNada) : QVariant(texto(v)); }

// An empty text (Null, or none at all) says nothing either.
bool vazio(const QVariant& v) { return v.isNull() || texto(v).isEmpty(); }

QString polaridade(const QString& fonte)
{
    if (fonte.contains(QStringLiteral("Compress")))
        return QStringLiteral("Compressao");
    if (fonte.contains(QStringLiteral("Rarefa")))
        return QStringLiteral("Rarefacao");
    if (fonte.contains(QStringLiteral("Altern")))
        return QStringLiteral("Alternada");
    return fonte;
}

QVariant frequencia(const QVariant& v)
{
    // A trace is listed and labelled by its rate, which "---" is not: a
    // row without one (Null, or an empty text) stays empty, and the import
    // refuses it as damaged, naming the column, by the rule it applies to
    // every stored rate.
    if (vazio(v))
        return {};
    // The installed column counts tenths of a stimulus per second. A Single
    // is multiplied as a Single and keeps its seven digits: 17.1 gives 171.
    if (v.typeId() == QMetaType::Float)
        return QString::number(double(v.toFloat() * 10.0f), 'g', 7);
    double taxa = 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        taxa = v.toDouble();
    else
        taxa = vb::CDbl(v.toString());
    return QString::number(taxa * 10, 'g', 12);
}

QString notch(const QVariant& v) { return gfun__converte_res_constante(texto(v)); }

} // namespace

int32_t gfun__importa_configuracao_exame_versao_2_0(int32_t lng_id_configuracao_exame,
                                                    const QString& str_tipo_exame, const QString& str_ouvido_sinais,
                                                    int int_tipo_exame)
{
    try {
        std::optional<QSqlRecord> lida;
        sql::executa_e_le(database::cnt_importa(),
                          QStringLiteral("SELECT * FROM configuracao_exame WHERE id_Configuracao_exame=?"),
                          {lng_id_configuracao_exame}, [&lida](QSqlQuery& origem) {
                              if (origem.next())
                                  lida = origem.record();
                          });
        if (!lida)
            return 0;
        const QSet<QString> simples = colunas_simples();
        const linha_20 r{*lida, disposicao_de(*lida, simples)};

        QString estimulo = QStringLiteral("Tom");
        QString pol;
        const QVariant tom_tipo = coluna(r, "Tom_Tipo");
        if (texto(coluna(r, "Estimulo_Tipo")) == QLatin1String("Click")) {
            estimulo = QStringLiteral("Click");
            const QVariant fonte = coluna(r, "Polaridade_click");
            if (fonte.isNull())
                throw platform::RuntimeError(94, QStringLiteral("Invalid use of Null"));
            pol = polaridade(texto(fonte));
        } else if (texto(tom_tipo).left(8) == QStringLiteral("Trapézio")) {
            estimulo = QStringLiteral("Trapezio");
            pol = polaridade(texto(tom_tipo));
        }
        const bool click = estimulo == QLatin1String("Click");
        const bool tom = estimulo == QLatin1String("Tom");
        const bool trapezio = estimulo == QLatin1String("Trapezio");
        auto se = [](bool usado, const QVariant& v) { return usado ? v : QVariant(kNada); };

        QStringList nomes;
        QVariantList valores;
        auto poe = [&](const char* nome, const QVariant& v) {
            nomes << QString::fromLatin1(nome);
            valores << v;
        };
        // Without its ear a trace is shown on the ear of its signals.
        const QVariant ouvido = coluna(r, "Estimulo_Ouvido");
        poe("Str_Ouvido", vazio(ouvido) ? QVariant(str_ouvido_sinais) : QVariant(texto(ouvido)));
        poe("Str_Frequencia", frequencia(coluna(r, "Estimulo_Frequencia")));
        poe("Str_Promediacoes", copia(coluna(r, "Estimulo_Numero")));
        // Version 2.0 always wrote the level, which a trace is listed,
        // labelled and printed by: a row without one stays empty, and the
        // import refuses it as damaged (as a row without its rate).
        const QVariant nivel = coluna(r, "Estimulo_Intensidade");
        poe("Str_Estimulo", vazio(nivel) ? QVariant() : QVariant(texto(nivel)));
        poe("Str_Mascaramento", copia(coluna(r, "Ruido_Intensidade")));
        poe("Str_Paradigma", kNada);
        poe("Str_Tipo_Exame", str_tipo_exame);
        poe("Str_Tipo_Estimulo", estimulo);

        poe("Str_Click_Polaridade", se(click, pol));
        poe("Str_Click_Duracao", se(click, copia(coluna(r, "Estimulo_Duracao"))));
        poe("Str_Tom_Envoltoria", se(tom, copia(tom_tipo)));
        poe("Str_Tom_Polaridade", se(tom, QStringLiteral("Compressao")));
        poe("Str_Tom_Frequencia", se(tom, copia(coluna(r, "Tom_Frequencia"))));
        poe("Str_Tom_Ciclos", se(tom, copia(coluna(r, "Tom_Duracao"))));
        poe("Str_Tom_Subida", se(tom, copia(coluna(r, "Tom_Subida"))));
        poe("Str_Tom_Descida", se(tom, copia(coluna(r, "Tom_Descida"))));
        poe("Str_Tom_Plato", se(tom, copia(coluna(r, "Tom_Plato"))));
        poe("Str_Trapezio_Polaridade", se(trapezio, pol));
        poe("Str_Trapezio_Duracao", se(trapezio, copia(coluna(r, "Tom_Duracao"))));
        poe("Str_Trapezio_Subida", se(trapezio, copia(coluna(r, "Tom_Subida"))));
        poe("Str_Trapezio_Descida", se(trapezio, copia(coluna(r, "Tom_Descida"))));
        poe("Str_Trapezio_Plato", se(trapezio, copia(coluna(r, "Tom_Plato"))));

        // Version 2.0 had no odd-ball tones.
        for (const char* nome : {"Str_Tom_Raro_Envoltoria", "Str_Tom_Raro_Freq_Polaridade", "Str_Tom_Raro_Frequencia",
                                 "Str_Tom_Raro_Ciclos", "Str_Tom_Raro_Subida", "Str_Tom_Raro_Descida",
                                 "Str_Tom_Raro_Plato", "Str_Tom_Freq_Envoltoria", "Str_Tom_Freq_Frequencia",
                                 "Str_Tom_Freq_Ciclos", "Str_Tom_Freq_Subida", "Str_Tom_Freq_Descida",
                                 "Str_Tom_Freq_Plato"})
            poe(nome, kNada);

        // Channel 1 was the left recording channel, channel 2 the right.
        auto ou_nada = [](const QVariant& v) { return v.isNull() ? QVariant(kNada) : QVariant(texto(v)); };
        poe("Str_Canal_Esquerdo_Fundo_Escala", ou_nada(coluna(r, "Canal_1_Ganho")));
        poe("Str_Canal_Esquerdo_Filtro_Passa_Altas", ou_nada(coluna(r, "Canal_1_Passa_Altas")));
        poe("Str_Canal_Esquerdo_Filtro_Passa_Baixas", ou_nada(coluna(r, "Canal_1_Passa_Baixas")));
        const QVariant notch_1 = coluna(r, "Canal_1_Notch");
        const QString esquerdo = notch_1.isNull() ? kNada : notch(notch_1);
        poe("Str_Canal_Esquerdo_Filtro_Notch", esquerdo);
        poe("Str_Canal_Direito_Fundo_Escala", ou_nada(coluna(r, "Canal_2_Ganho")));
        poe("Str_Canal_Direito_Filtro_Passa_Altas", ou_nada(coluna(r, "Canal_2_Passa_Altas")));
        poe("Str_Canal_Direito_Filtro_Passa_Baixas", ou_nada(coluna(r, "Canal_2_Passa_Baixas")));
        const QVariant notch_2 = coluna(r, "Canal_2_Notch");
        poe("Str_Canal_Direito_Filtro_Notch", notch_2.isNull() ? esquerdo : notch(notch_2));

        poe("Str_Limite_Ruido", copia(coluna(r, "Ruido_Limite")));
        // Without its window no trace can be drawn: one left empty gets
        // the window a new trace of its exam type has.
        const QVariant janela = coluna(r, "Janela_analise");
        poe("Str_Janela_Temporal",
            vazio(janela) ? janela_temporal_nova(int_tipo_exame) : texto(janela) + QStringLiteral("ms"));
        poe("Str_Promediacao_Interna", copia(coluna(r, "Promediacao_Interna")));
        poe("Str_Taxa_Aquisicao", copia(coluna(r, "Taxa_Aquisicao")));
        for (const char* nome : {"Str_Canal_3_Fundo_Escala", "Str_Canal_3_Filtro_Passa_Altas",
                                 "Str_Canal_3_Filtro_Passa_Baixas", "Str_Canal_3_Filtro_Notch",
                                 "Str_Canal_4_Fundo_Escala", "Str_Canal_4_Filtro_Passa_Altas",
                                 "Str_Canal_4_Filtro_Passa_Baixas", "Str_Canal_4_Filtro_Notch"})
            poe(nome, kNada);
        poe("str_Tipo_de_Fone", QStringLiteral("TDH-39"));

        return sql::insere_com_chave(QStringLiteral("Configuracao_Exame"), QStringLiteral("Id_Configuracao_Exame"),
                                     nomes, valores);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gfun__importa_configuracao_exame_versao_2_0"),
                                    QStringLiteral("bas__22_funcoes_gerais"), e, true);
        return 0;
    }
}

} // namespace exchange
