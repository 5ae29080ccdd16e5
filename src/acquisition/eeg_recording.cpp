/*
 * Runs one EEG recording over the serial port, from the link check to the database row.
 * sub__EEG_iniciar_aquisicao raises the running flag and hands over to a Sessao, which does not
 * return until the recording has ended. Frames are appended to one buffer as they arrive, and the
 * sweep is drawn from that buffer. The loop ends when the flag falls, at the fill limit, or when a
 * frame fails four times. The finish then cuts the buffer into the two channel texts, stores them
 * or reloads the earlier recording, and closes the port. Errors pass through the same finish once
 * frames have arrived, so they are kept.
 */
#include "acquisition/eeg_recording.h"

#include "acquisition/eeg_stored.h"

#include "database/database.h"
#include "device/amplifier_block.h"
#include "device/comunicacao_serial.h"
#include "device/link_check.h"
#include "device/module_protocol.h"
#include "platform/app_info.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

namespace eeg {

// One instance serves the whole program, so a changed wait applies to any later read of a
// recording, even one already running.
TemposEEG& tempos_eeg()
{
    static TemposEEG t;
    return t;
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The recording failed in a way that stores nothing.
struct ErroTransmissao {};

// Slots count from 1. The cast keeps bytes above 127 from turning negative where char is signed.
int codigo(const QByteArray& buffer, int32_t slot) { return static_cast<uint8_t>(buffer.at(slot - 1)); }

// 16-bit sample of two slots, low byte first.
int amostra(const QByteArray& buffer, int32_t baixo, int32_t alto)
{
    // Bytes 0x34 (low) and 0x12 (high) give 256 * 18 + 52 = 4660.
    return 256 * codigo(buffer, alto) + codigo(buffer, baixo);
}

// Text padded with blanks to a width, right-aligned.
QString alinha_direita(const QString& texto, int largura)
{
    const QString t = texto.trimmed();
    return t.size() >= largura ? t : QString(largura - t.size(), QLatin1Char(' ')) + t;
}

} // namespace

// Here k is the slot of a frame's 'B', so index k is already the byte after it. c has to be a
// multiple of 5, or the channels would be cut out of step with the frames. A c of 0 or less yields
// empty channels and "0 s".
SelecaoEEG seleciona_gravacao(const QByteArray& buffer, int32_t c)
{
    SelecaoEEG s;
    int32_t inicio = 1;
    if (c > 5 * MAX_QUADROS_ARMAZENADOS) {
        // Keeps the newest 21,600 frames: c = 108005 starts at slot 6, the 'B' of the second
        // frame, and drops only the first.
        inicio = c - (5 * MAX_QUADROS_ARMAZENADOS - 1);
        s.duracao = QStringLiteral("180 s");
    } else {
        // 120 frames of 5 bytes make 600 bytes a second, so c = 7205 reads "12 s". The division
        // drops the started second.
        s.duracao = QString::number(c / 600) + QStringLiteral(" s");
    }
    for (int32_t k = inicio; k <= c && k + 4 <= buffer.size(); k += 5) {
        s.esquerdo.append(buffer.at(k)).append(buffer.at(k + 1));       // slots k+1, k+2
        s.direito.append(buffer.at(k + 2)).append(buffer.at(k + 3));    // slots k+3, k+4
    }
    return s;
}

// One recording.
class GravacaoEEG::Sessao {
public:
    Sessao(GravacaoEEG& g, int32_t n) : g_(g), p_(g.painel_), ev_(g.eventos), d_(g.desenho), n_(n)
    {
        // Right edge of the sweep, which starts at x = 39 and takes 125 units per second: 1164 for
        // 9 seconds, 1039 for 8.
        R_ = 125.0 * n + 39;
    }
    void executa(int16_t taxa);

private:
    void atualiza()
    {
        if (ev_.atualiza_tela)
            ev_.atualiza_tela();
    }
    void envia(const QByteArray& texto)
    {
        // For the commands that start a recording, where a failed send must end it. finaliza calls
        // the port directly instead, so that its sends cannot throw this.
        if (!gfun__porta_comunicacao_serial_enviar(g_.msc_, texto))
            throw ErroTransmissao{};
    }
    QByteArray recebe(int ms, int n) { return gfun__porta_comunicacao_serial_receber(g_.msc_, g_.tmr_, ms, n); }
    void fundo(double x0, double y0, double x1, double y1)
    {
        if (d_.retangulo_fundo)
            d_.retangulo_fundo(x0, y0, x1, y1);
    }
    void linha(double x0, double y0, double x1, double y1, DesenhoEEG::Cor cor, bool pontilhada = false)
    {
        if (d_.linha)
            d_.linha(x0, y0, x1, y1, cor, pontilhada);
    }
    void cursor(double x, bool visivel)
    {
        if (d_.cursor)
            d_.cursor(x, visivel);
    }
    void mensagem(const QString& texto, int icone)
    {
        platform::MsgBox(texto, icone | platform::vbOKOnly, platform::app_title());
    }
    bool sincroniza();
    bool laco_quadros();
    void finaliza();
    void guarda_recebido();
    // The display's scroll range for a text and a plot width.
    void rolagem(int comprimento, int largura)
    {
        if (ev_.inicializa_scroll_bar) {
            ev_.inicializa_scroll_bar(comprimento, TAXA_EEG, 2, largura);
            return;
        }
        const FaixaRolagem f = sub__EEG_inicializa_scroll_bar(comprimento, TAXA_EEG, 2, largura);
        p_.hsb__sinal_eeg_habilitado = f.habilitada;
        p_.hsb__sinal_eeg_valor = f.valor;
        p_.hsb__sinal_eeg_maximo = f.maximo;
    }
    void desbloqueia()
    {
        if (ev_.habilita_controles)
            ev_.habilita_controles(true);
    }

    GravacaoEEG& g_;
    PainelEEG& p_;
    EventosEEG& ev_;
    DesenhoEEG& d_;
    const int32_t n_;
    double R_ = 0;
    QByteArray buffer_;      // slot k is buffer_[k - 1]
    int32_t preenchido_ = 0; // fill count
    int32_t posicao_ = 1;    // plot position
};

// ErroTransmissao does not derive from std::exception, so it needs a handler of its own. That
// handler sits inside the outer try, so a standard exception thrown while it cleans up is still
// caught and reported.
void GravacaoEEG::Sessao::executa(int16_t taxa)
{
    ResultadoEEG& r = g_.resultado_;
    r = ResultadoEEG{};
    try {
        try {
            p_.ponteiro = 11;
            atualiza();
            // With no link the buffer is still empty, so finaliza takes the short-recording path
            // and brings the stored recording back.
            if (!gfun__rotinas_comunicao_serial_basicas(g_.msc_, g_.tmr_)) {
                finaliza();
                return;
            }
            QByteArray bloco;
            // The command is 'A' plus exactly 16 bytes; a block of another size is not sent and
            // ends the recording as a transmission error.
            if (!fun__monta_configuracao_amplificadores(p_.amplificadores, bloco) || bloco.size() != 16)
                throw ErroTransmissao{};
            envia(QByteArray(1, comando_A_configura_amplificadores) + bloco);
            // The reply is read only to take it off the line before "W" goes out; its content is
            // not checked.
            recebe(tempos_eeg().resposta_A, 1);
            QByteArray w(1, comando_W_inicia_eeg);
            device::anexa_word(w, taxa);
            envia(w);
            p_.ponteiro = 0;
            fundo(39, 100, R_, 4196);
            fundo(39, 4996, R_, 9092);
            fundo(39, 4700, R_, 4950);
            atualiza();

            // The result of the loop is not needed: after lost frames as after a stop, finaliza
            // stores what has arrived.
            if (sincroniza())
                laco_quadros();
            finaliza();
        } catch (const ErroTransmissao&) {
            r.fim = FimEEG::ErroTransmissao;
            // Has to come before the port is closed, because finaliza still sends "F" to the
            // module.
            guarda_recebido();
            g_.fboo_EEG_fazendo_aquisicao = false;
            gfun__porta_comunicacao_serial_fechar(g_.msc_);
            p_.ponteiro = 0;
            mensagem(platform::LoadResString(31024) + kCrLf
                         + platform::LoadResString(30763),
                     platform::vbExclamation);
            g_.sub__EEG_terminar_aquisicao();
            desbloqueia();
            atualiza();
        }
    } catch (const std::exception& e) {
        r.fim = FimEEG::ErroExecucao;
        guarda_recebido();
        g_.fboo_EEG_fazendo_aquisicao = false;
        gfun__porta_comunicacao_serial_fechar(g_.msc_);
        p_.ponteiro = 0;
        platform::gsub__erro_padrao(QStringLiteral("sub__EEG_gerencia_aquisicao"), QStringLiteral("frm__22_aquisicao"),
                                    e);
        g_.sub__EEG_terminar_aquisicao();
        desbloqueia();
        atualiza();
    }
}

// Reads the first two frames, which the loop needs before it can draw a segment. It makes four
// attempts in all, then tells the operator and returns false with the buffer still empty.
bool GravacaoEEG::Sessao::sincroniza()
{
    preenchido_ = 10;
    posicao_ = 1;
    for (int tentativas = 0;; ++tentativas) {
        const QByteArray leitura = recebe(tempos_eeg().primeira_leitura, 10);
        // A short read counts as a failed one: accepting it would leave
        // empty slots and lose the whole recording.
        if (leitura.size() == 10 && leitura.at(0) == 'B' && leitura.at(5) == 'B') {
            buffer_ = leitura;
            cursor(39, true);
            g_.resultado_.quadros_recebidos = 2;
            return true;
        }
        if (tentativas == 3) {
            mensagem(platform::LoadResString(31023) + kCrLf
                         + platform::LoadResString(31022),
                     0);
            return false;
        }
        // Moves the reading point by one byte against the 5-byte frames: a full read of 10 and
        // this one consume 11, so the next attempt tests another alignment.
        recebe(tempos_eeg().ressincronia, 1);
    }
}

// Each pass draws the segment between two frames already in the buffer and receives one more, so
// the drawing runs behind the reception. posicao_ is the 'B' slot of the segment's first frame,
// and posicao_ + 9 must not exceed preenchido_, or amostra would read past the buffer.
bool GravacaoEEG::Sessao::laco_quadros()
{
    // Width of one sample: 120 samples fill the 125 units of a second.
    const float s = 125.0f / 120.0f;
    double anterior = 39, proximo = 39 + s;
    int M = 1, P = 1;
    for (;;) {
        const int p = posicao_;
        // The y axis points down, so samples are subtracted from the bottom edge of their area. A
        // left sample of 2048 lands on 4196 - 2048 = 2148, the dotted middle line; on the right it
        // is 9092 - 2048 = 7044.
        const double yl1 = 4196 - amostra(buffer_, p + 1, p + 2), yl2 = 4196 - amostra(buffer_, p + 6, p + 7);
        const double yr1 = 9092 - amostra(buffer_, p + 3, p + 4), yr2 = 9092 - amostra(buffer_, p + 8, p + 9);

        QByteArray quadro;
        // The attempts are counted afresh for each frame. Rejected bytes never enter the buffer,
        // which therefore stays a plain run of 5-byte frames.
        for (int tentativas = 0;; ++tentativas) {
            quadro = recebe(tempos_eeg().quadro, 5);
            if (quadro.size() == 5 && quadro.at(0) == 'B')
                break;
            if (tentativas == 3) {
                mensagem(platform::LoadResString(31021) + kCrLf
                             + platform::LoadResString(31022),
                         platform::vbExclamation);
                return false;
            }
            recebe(tempos_eeg().ressincronia, 1);
        }
        // The buffer and its fill count must grow together, since finaliza works out the stored
        // range from the count.
        buffer_ += quadro;
        preenchido_ += 5;
        posicao_ += 5;
        ++g_.resultado_.quadros_recebidos;

        // Wipes a strip of the previous sweep two steps ahead of the new segment, as long as it
        // starts inside the area. The cursor is then placed at the end of that strip.
        if (anterior + 2 * s <= R_) {
            fundo(anterior + 2 * s, 100, anterior + 3 * s, 4196);
            fundo(anterior + 2 * s, 4996, anterior + 3 * s, 9092);
        }
        // Drawn again on each pass because the wiping cuts gaps into the middle lines.
        linha(39, 2148, R_, 2148, DesenhoEEG::Marinho, true);
        linha(39, 7044, R_, 7044, DesenhoEEG::Marinho, true);
        linha(anterior, yl1, proximo, yl2, DesenhoEEG::Azul);
        linha(anterior, yr1, proximo, yr2, DesenhoEEG::Vermelho);
        cursor(proximo + 2 * s, true);
        // True once per 120 frames, that is once a second. M places the mark within the sweep and
        // returns to 1 at the wrap, while P keeps counting: with 9 seconds per screen, second 10
        // is written where second 1 stood.
        if (preenchido_ % 600 == 0) {
            fundo(125.0 * M + 5, 4700, 125.0 * M + 5 + 32, 4950);
            if (d_.texto)
                d_.texto(125.0 * M - 20, 4626, alinha_direita(QString::number(P), 5));
            ++M;
            ++P;
        }
        // The segment just drawn began at the right edge. Stepping posicao_ back makes the next
        // pass draw the same pair of frames again as the first segment on the left.
        if (anterior >= R_) {
            posicao_ -= 5;
            M = 1;
            // The wiping above begins two steps ahead of the segment, so it would leave old traces
            // at the very start of the sweep.
            fundo(39, 115, 39 + 3 * s, 4160);
            fundo(39, 5111, 39 + 3 * s, 9162);
            proximo = 39;
        }
        anterior = proximo;
        proximo += s;
        if (preenchido_ >= LIMITE_PREENCHIMENTO) {
            mensagem(platform::LoadResString(31019) + kCrLf
                         + platform::LoadResString(31020),
                     platform::vbInformation);
            g_.fboo_EEG_fazendo_aquisicao = false;
        }
        // Called before the flag is tested, so a stop requested inside the callback ends the
        // recording in this same pass, with the frame already in the buffer.
        if (ev_.apos_quadro)
            ev_.apos_quadro(g_.resultado_.quadros_recebidos);
        if (!g_.fboo_EEG_fazendo_aquisicao)
            return true;
    }
}

void GravacaoEEG::Sessao::guarda_recebido()
{
    // An interrupted recording still finishes the module and keeps what
    // arrived (finaliza stores it when there is enough); the ending stays
    // the error's.
    ResultadoEEG& r = g_.resultado_;
    // finaliza overwrites fim with its own outcome, hence the copy.
    const FimEEG fim = r.fim;
    if (!buffer_.isEmpty()) {
        // A second failure is swallowed here so that the handler in executa still goes on to close
        // the port and unlock the controls.
        try {
            finaliza();
        } catch (...) {
        }
    }
    r.fim = fim;
}

// Common end of a recording, reached also when the link check or the synchronisation fails. It can
// run a second time, through guarda_recebido, if an exception left it halfway.
void GravacaoEEG::Sessao::finaliza()
{
    ResultadoEEG& r = g_.resultado_;
    g_.fboo_EEG_fazendo_aquisicao = false;
    // A finishing "F" that cannot be sent does not lose the recording.
    gfun__porta_comunicacao_serial_enviar(g_.msc_, "F");
    recebe(tempos_eeg().dreno_F, 0);
    gfun__porta_comunicacao_serial_enviar(g_.msc_, "F");
    recebe(tempos_eeg().dreno_F, 0);
    gfun__porta_comunicacao_serial_enviar(g_.msc_, "F");
    recebe(tempos_eeg().dreno_F, 0);

    // sincroniza sets the fill count to 10 before anything has arrived, so an empty buffer has to
    // count as 0. Taking off 5 leaves out the last frame.
    const int32_t c = (buffer_.isEmpty() ? 0 : preenchido_) - 5;
    const SelecaoEEG sel = seleciona_gravacao(buffer_, c);
    p_.lbl__valor_duracao_eeg = sel.duracao;
    g_.fstr_eeg_sinal_ouvido_esquerdo = sel.esquerdo;
    g_.fstr_eeg_sinal_ouvido_direito = sel.direito;
    r.quadros_armazenados = static_cast<int32_t>(sel.esquerdo.size() / 2);

    // Ten bytes are five samples. As the last frame is left out, storing takes at least seven
    // received frames: 35 - 5 = 30 bytes, six samples per channel.
    if (sel.esquerdo.size() <= 10 || sel.direito.size() <= 10) {
        r.fim = FimEEG::Curta;
        r.quadros_armazenados = 0;
        g_.fstr_eeg_sinal_ouvido_esquerdo.clear();
        g_.fstr_eeg_sinal_ouvido_direito.clear();
        const bool carregado =
            ev_.carrega_sinal_bd
                ? ev_.carrega_sinal_bd(g_.fstr_eeg_sinal_ouvido_esquerdo, g_.fstr_eeg_sinal_ouvido_direito)
                : fun__EEG_carrega_sinal_BD(g_.g_lng_id_paciente, g_.g_lng_id_indice_consulta,
                                            g_.fstr_eeg_sinal_ouvido_esquerdo, g_.fstr_eeg_sinal_ouvido_direito);
        if (carregado) {
            rolagem(g_.fstr_eeg_sinal_ouvido_esquerdo.size(), 125 * (n_ - 1));
            if (ev_.plota_sinal_bd)
                ev_.plota_sinal_bd(g_.fstr_eeg_sinal_ouvido_esquerdo, g_.fstr_eeg_sinal_ouvido_direito, 0, n_);
        } else {
            p_.hsb__sinal_eeg_habilitado = false;
            p_.hsb__sinal_eeg_valor = 0;
            p_.hsb__sinal_eeg_maximo = 0;
        }
    } else {
        const QString slot = QStringLiteral("qry_tabela_aux");
        const int16_t aberta =
            gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM Consulta WHERE id_paciente=? AND Id_indice_consulta=?"),
                              {g_.g_lng_id_paciente, g_.g_lng_id_indice_consulta});
        if (aberta == 0) {
            database::Recordset& rs = database::recordset(slot);
            if (rs.is_open() && !rs.eof()) {
                rs.set_value(QStringLiteral("str_eeg_sinal_ouvido_esquerdo"), g_.fstr_eeg_sinal_ouvido_esquerdo);
                rs.set_value(QStringLiteral("str_eeg_sinal_ouvido_direito"), g_.fstr_eeg_sinal_ouvido_direito);
                rs.update();
                // Set only after the update has returned, since the ending and the operator's
                // message depend on it.
                r.gravado_no_banco = true;
            }
            gsub__fecha_tabela(slot);
        }
        // Only a recording that reached its row is stored; the operator
        // learns of one that did not (a failed statement has told already).
        r.fim = r.gravado_no_banco ? FimEEG::Armazenada : FimEEG::FalhaArmazenamento;
        if (!r.gravado_no_banco && aberta != 1)
            platform::MsgBox(platform::LoadResString(9250), platform::vbCritical | platform::vbOKOnly,
                             platform::app_title());
        rolagem(g_.fstr_eeg_sinal_ouvido_esquerdo.size(), 125 * n_);
        if (ev_.plota_sinal_bd)
            ev_.plota_sinal_bd(g_.fstr_eeg_sinal_ouvido_esquerdo, g_.fstr_eeg_sinal_ouvido_direito, 0, n_);
    }
    cursor(0, false);
    desbloqueia();
    gfun__porta_comunicacao_serial_fechar(g_.msc_);
    p_.ponteiro = 0;
    atualiza();
}

GravacaoEEG::GravacaoEEG(platform::SerialPort& msc, platform::CommTimer& tmr, PainelEEG& painel)
    : msc_(msc), tmr_(tmr), painel_(painel)
{
}

// The flag must be up before the session starts: the loop tests it at the end of each pass and
// would otherwise stop after one frame.
void GravacaoEEG::sub__EEG_iniciar_aquisicao()
{
    fboo_EEG_fazendo_aquisicao = true;
    if (eventos.habilita_controles)
        eventos.habilita_controles(false);
    // Widths below 1024 pixels take the 800-pixel layout.
    const int32_t n = painel_.largura_tela >= 1024 ? 9 : 8;
    sub__EEG_gerencia_aquisicao(TAXA_EEG, n);
}

void GravacaoEEG::sub__EEG_gerencia_aquisicao(int16_t taxa, int32_t n)
{
    Sessao(*this, n).executa(taxa);
}

// Only lowers the flag. The loop sees it after its current frame, and the synchronisation does not
// look at it, so a stop requested there takes effect after the loop's first frame.
void GravacaoEEG::sub__EEG_terminar_aquisicao() { fboo_EEG_fazendo_aquisicao = false; }

} // namespace eeg
