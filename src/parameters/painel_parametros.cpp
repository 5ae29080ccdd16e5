/*
 * Keeps the parameter panel as plain values and changes them the way an operator's action would.
 * The constructors set names, limits and item lists while no events are attached. After that, the
 * definir_ and selecionar helpers store a new state first and then call the installed
 * EventosPainel, whose handlers can call the helpers again. A refused limit, index or page throws
 * before anything is written. When a run starts, para_execucao reads the finished panel into the
 * device structures: sliders as numbers, lists as text, index and count, amplifier lists by their
 * position.
 */
#include "parameters/painel_parametros.h"

#include "acquisition/acquisition_run_panel.h"

#include "platform/error_box.h"

#include <algorithm>

namespace parametros {

namespace {

// The position starts at the minimum, so a new slider is within its limits from the start. Value
// is written directly, without definir_valor, because there is no panel yet to raise an event.
Slider slider(const char* nome, int min, int max, int passo, int tick)
{
    Slider s;
    s.nome = QString::fromLatin1(nome);
    s.Min = min;
    s.Max = max;
    s.Value = min;
    s.LargeChange = passo;
    s.TickFrequency = tick;
    return s;
}

// ListIndex keeps its default of -1, so a new list shows no text even when items are given; a
// selection has to follow through selecionar or definir_texto.
Combo combo(const char* nome, const QStringList& itens = {})
{
    Combo c;
    c.nome = QString::fromLatin1(nome);
    c.itens = itens;
    return c;
}

// Built in one place so that limits, list indices and tab pages are all refused with the same
// number and text; the callers throw it.
platform::RuntimeError valor_invalido()
{
    return platform::RuntimeError(380, QStringLiteral("Invalid property value"));
}

} // namespace

// Both ends are checked because the items can change without the index: mostrar_paginas_do_tipo
// can remove the last paradigm while it is selected. The index then equals the item count, and the
// result is an empty text instead of a read past the end.
QString Combo::Text() const
{
    return ListIndex >= 0 && ListIndex < itens.size() ? itens[ListIndex] : QString();
}

// Built on the first call and then shared by the acquisition and EEG gain lists. The texts are
// also keys: definir_texto finds an item only when the whole text is equal, unit included.
const QStringList& itens_ganho()
{
    static const QStringList l{QStringLiteral("10µV"),  QStringLiteral("20µV"),  QStringLiteral("50µV"),
                               QStringLiteral("100µV"), QStringLiteral("200µV"), QStringLiteral("500µV"),
                               QStringLiteral("1mV")};
    return l;
}

// The decimal comma is part of the item: "0,1Hz" is found by definir_texto, while "0.1Hz" would
// leave the selection as it was.
const QStringList& itens_passa_altas()
{
    static const QStringList l{QStringLiteral("0,1Hz"), QStringLiteral("0,5Hz"), QStringLiteral("1Hz"),
                               QStringLiteral("5Hz"),   QStringLiteral("10Hz"),  QStringLiteral("50Hz"),
                               QStringLiteral("100Hz"), QStringLiteral("200Hz")};
    return l;
}

const QStringList& itens_passa_baixas()
{
    static const QStringList l{QStringLiteral("10Hz"),   QStringLiteral("20Hz"),   QStringLiteral("50Hz"),
                               QStringLiteral("100Hz"),  QStringLiteral("200Hz"),  QStringLiteral("500Hz"),
                               QStringLiteral("1000Hz"), QStringLiteral("3000Hz"), QStringLiteral("5000Hz")};
    return l;
}

ListasEEG::ListasEEG()
{
    // Each nome must equal the member's own name, since habilitado finds a control by comparing
    // this text.
    cbo__ganho_canal_esquerdo_eeg.nome = QStringLiteral("cbo__ganho_canal_esquerdo_eeg");
    cbo__passa_altas_canal_esquerdo_eeg.nome = QStringLiteral("cbo__passa_altas_canal_esquerdo_eeg");
    cbo__passa_baixas_canal_esquerdo_eeg.nome = QStringLiteral("cbo__passa_baixas_canal_esquerdo_eeg");
    cbo__notch_canal_esquerdo_eeg.nome = QStringLiteral("cbo__notch_canal_esquerdo_eeg");
    cbo__ganho_canal_direito_eeg.nome = QStringLiteral("cbo__ganho_canal_direito_eeg");
    cbo__passa_altas_canal_direito_eeg.nome = QStringLiteral("cbo__passa_altas_canal_direito_eeg");
    cbo__passa_baixas_canal_direito_eeg.nome = QStringLiteral("cbo__passa_baixas_canal_direito_eeg");
    cbo__notch_canal_direito_eeg.nome = QStringLiteral("cbo__notch_canal_direito_eeg");
    // Gain, high-pass and low-pass get their items here; the two notch lists stay empty, so their
    // ListCount is 0 until something else fills them.
    for (Combo* c : {&cbo__ganho_canal_esquerdo_eeg, &cbo__ganho_canal_direito_eeg})
        c->itens = itens_ganho();
    for (Combo* c : {&cbo__passa_altas_canal_esquerdo_eeg, &cbo__passa_altas_canal_direito_eeg})
        c->itens = itens_passa_altas();
    for (Combo* c : {&cbo__passa_baixas_canal_esquerdo_eeg, &cbo__passa_baixas_canal_direito_eeg})
        c->itens = itens_passa_baixas();
}

// Left channel first, then right, each as gain, high-pass, low-pass, notch. The function
// amplificadores reads these by index, so a changed order would put settings in the wrong field or
// channel without any compile error.
std::array<Combo*, 8> ListasEEG::em_ordem()
{
    return {&cbo__ganho_canal_esquerdo_eeg, &cbo__passa_altas_canal_esquerdo_eeg,
            &cbo__passa_baixas_canal_esquerdo_eeg, &cbo__notch_canal_esquerdo_eeg,
            &cbo__ganho_canal_direito_eeg, &cbo__passa_altas_canal_direito_eeg,
            &cbo__passa_baixas_canal_direito_eeg, &cbo__notch_canal_direito_eeg};
}

// Reuses the order of the other overload so that it is written once. The cast only serves to take
// addresses; nothing is modified through it. The elements are copied one by one because an array
// of Combo* does not convert to an array of const Combo*.
std::array<const Combo*, 8> ListasEEG::em_ordem() const
{
    const auto l = const_cast<ListasEEG*>(this)->em_ordem();
    return {l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]};
}

// The slider arguments are minimum, maximum, page step and tick distance. The rate counts tenths
// of a stimulus per second, so 1 to 700 means 0.1 to 70 per second. Lists without an item argument
// start empty, and because eventos is still null no handler runs during construction.
PainelParametros::PainelParametros()
    : sld__frequencia_estimulo(slider("sld__frequencia_estimulo", 1, 700, 5, 15)),
      sld__numero_promediacoes(slider("sld__numero_promediacoes", 2, 20000, 100, 1000)),
      sld__estimulo(slider("sld__estimulo", 10, 130, 5, 10)),
      sld__mascaramento(slider("sld__mascaramento", 10, 100, 5, 10)),
      sld__duracao_click(slider("sld__duracao_click", 50, 1000, 5, 40)),
      sld__duracao_trapezio(slider("sld__duracao_trapezio", 50, 10000, 100, 200)),
      sld__subida_trapezio(slider("sld__subida_trapezio", 1, 100, 5, 5)),
      sld__descida_trapezio(slider("sld__descida_trapezio", 1, 100, 5, 5)),
      sld__plato_trapezio(slider("sld__plato_trapezio", 1, 100, 5, 5)),
      sld__ciclos_tom(slider("sld__ciclos_tom", 1, 250, 5, 40)),
      sld__subida_tom(slider("sld__subida_tom", 1, 100, 5, 5)),
      sld__descida_tom(slider("sld__descida_tom", 1, 100, 5, 5)),
      sld__plato_tom(slider("sld__plato_tom", 1, 100, 5, 5)),
      sld__ciclos_tom_raro(slider("sld__ciclos_tom_raro", 1, 250, 5, 40)),
      sld__subida_tom_raro(slider("sld__subida_tom_raro", 1, 100, 5, 5)),
      sld__descida_tom_raro(slider("sld__descida_tom_raro", 1, 100, 5, 5)),
      sld__plato_tom_raro(slider("sld__plato_tom_raro", 1, 100, 5, 5)),
      sld__ciclos_tom_frequente(slider("sld__ciclos_tom_frequente", 1, 250, 5, 40)),
      sld__subida_tom_frequente(slider("sld__subida_tom_frequente", 1, 100, 5, 5)),
      sld__descida_tom_frequente(slider("sld__descida_tom_frequente", 1, 100, 5, 5)),
      sld__plato_tom_frequente(slider("sld__plato_tom_frequente", 1, 100, 5, 5)),
      sld__limite_ruido(slider("sld__limite_ruido", 1, 100, 5, 10)),
      cbo__paradigma(combo("cbo__paradigma")),
      cbo__polaridade_click(combo("cbo__polaridade_click")),
      cbo__polaridade_trapezio(combo("cbo__polaridade_trapezio")),
      cbo__tom_envoltoria(combo("cbo__tom_envoltoria")),
      cbo__polaridade_tom(combo("cbo__polaridade_tom")),
      cbo__frequencia_tom(combo("cbo__frequencia_tom")),
      cbo__tom_raro_envoltoria(combo("cbo__tom_raro_envoltoria")),
      cbo__frequencia_tom_raro(combo("cbo__frequencia_tom_raro")),
      cbo__tom_freq_envoltoria(combo("cbo__tom_freq_envoltoria")),
      cbo__frequencia_tom_frequente(combo("cbo__frequencia_tom_frequente")),
      cbo__tom_raro_freq_polaridade(combo("cbo__tom_raro_freq_polaridade")),
      cbo__ganho_canal_esquerdo_aquisicao(combo("cbo__ganho_canal_esquerdo_aquisicao", itens_ganho())),
      cbo__passa_altas_canal_esquerdo_aquisicao(
          combo("cbo__passa_altas_canal_esquerdo_aquisicao", itens_passa_altas())),
      cbo__passa_baixas_canal_esquerdo_aquisicao(
          combo("cbo__passa_baixas_canal_esquerdo_aquisicao", itens_passa_baixas())),
      cbo__notch_canal_esquerdo_aquisicao(combo("cbo__notch_canal_esquerdo_aquisicao")),
      cbo__ganho_canal_direito_aquisicao(combo("cbo__ganho_canal_direito_aquisicao", itens_ganho())),
      cbo__passa_altas_canal_direito_aquisicao(
          combo("cbo__passa_altas_canal_direito_aquisicao", itens_passa_altas())),
      cbo__passa_baixas_canal_direito_aquisicao(
          combo("cbo__passa_baixas_canal_direito_aquisicao", itens_passa_baixas())),
      cbo__notch_canal_direito_aquisicao(combo("cbo__notch_canal_direito_aquisicao")),
      cbo__janela_temporal(combo("cbo__janela_temporal")),
      cbo__tipo_de_fone(combo("cbo__tipo_de_fone")),
      cbo__latencia(combo("cbo__latencia"))
{
    lbl__mascaramento.nome = QStringLiteral("lbl__mascaramento");
    lbl__mascaramento.Caption = QStringLiteral("Máscaramento");
    sst__tipos_estimulo.nome = QStringLiteral("sst__tipos_estimulo");
    // These captions are more than labels: para_painel_aquisicao copies the one of the current
    // page into the acquisition data, so a changed text also changes what is handed on.
    sst__tipos_estimulo.TabCaption = {QStringLiteral("Click"), QStringLiteral("Trapézio"), QStringLiteral("Tom")};
    sst__tipos_tom.nome = QStringLiteral("sst__tipos_tom");
    sst__tipos_tom.TabCaption = {QStringLiteral("Tom"), QStringLiteral("Raro"), QStringLiteral("Freq.")};
    // The plateau follows rise and fall; the operator never drags it.
    for (Slider* s : {&sld__plato_trapezio, &sld__plato_tom, &sld__plato_tom_raro, &sld__plato_tom_frequente})
        s->Enabled = false;
}

// Value is stored before the event so that a handler reads the new position. An unchanged value
// returns silently, which lets handlers that adjust each other's sliders come to rest. With limits
// 1 to 700, asking for 900 stores 700 and raises one Change; asking again raises none.
void PainelParametros::definir_valor(Slider& s, int valor)
{
    // std::clamp needs its lower bound first, so the limits are sorted in case Min and Max were
    // written directly in reverse order.
    valor = std::clamp(valor, std::min(s.Min, s.Max), std::max(s.Min, s.Max));
    if (valor == s.Value)
        return;
    s.Value = valor;
    if (eventos.ptr)
        eventos.ptr->slider_Change(s);
}

// A maximum equal to the minimum is accepted and pins the slider. With limits 1 to 700 and
// position 500, a maximum of 200 moves the position to 200 with one Change; at position 150 only
// the limit changes and no event is raised.
void PainelParametros::definir_maximo(Slider& s, int maximo)
{
    if (maximo < s.Min)
        throw valor_invalido();
    // The limit must be stored before definir_valor runs, because that call clamps against the
    // stored limits and its handlers may read them.
    s.Max = maximo;
    if (s.Value > maximo)
        definir_valor(s, maximo);
}

// When a whole range moves, the order of calls matters. From 1 to 100 up to 200 to 300, the
// maximum has to be raised first, since a minimum of 200 above the old maximum of 100 is refused.
// Moving down, the minimum goes first.
void PainelParametros::definir_minimo(Slider& s, int minimo)
{
    if (minimo > s.Max)
        throw valor_invalido();
    s.Min = minimo;
    if (s.Value < minimo)
        definir_valor(s, minimo);
}

// Unlike definir_valor, selecting the index already selected raises Click again, so a handler must
// not assume that the choice changed. Clearing with -1 raises nothing, and on an empty list -1 is
// the one index accepted.
void PainelParametros::selecionar(Combo& c, int indice)
{
    if (indice < -1 || indice >= c.itens.size())
        throw valor_invalido();
    c.ListIndex = indice;
    if (indice >= 0 && eventos.ptr)
        eventos.ptr->combo_Click(c);
}

void PainelParametros::definir_texto(Combo& c, const QString& texto)
{
    // The comparison is exact and case-sensitive, and the first of equal items wins. A result of
    // -1 must not reach selecionar, which would take it as a request to clear the selection.
    const int i = int(c.itens.indexOf(texto));
    if (i >= 0)
        selecionar(c, i);
}

// Both keys are stored before the single event, so a switch from left to right is seen as one step
// and the handler does not meet a state with both or neither pressed. The two view keys are not
// touched.
void PainelParametros::definir_ouvidos(bool esquerdo, bool direito)
{
    if (key_esquerdo == esquerdo && key_direito == direito)
        return;
    key_esquerdo = esquerdo;
    key_direito = direito;
    if (eventos.ptr)
        eventos.ptr->ouvidos_Change();
}

// The page is checked against the three that exist, not against TabVisible, so a caller has to
// choose a page that is shown.
void PainelParametros::selecionar_pagina(Abas& a, int pagina)
{
    if (pagina < 0 || pagina > 2)
        throw valor_invalido();
    if (a.Tab == pagina)
        return;
    a.Tab = pagina;
    if (eventos.ptr)
        eventos.ptr->abas_Click(a);
}

// Visibility is set before each page is selected, so an abas_Click handler already sees the new
// set of pages. The selection raises that event only if the page changes, so a second call for the
// same kind of exam is quiet when the pages have not moved.
void PainelParametros::mostrar_paginas_do_tipo(bool oddball)
{
    const QString nao_se_aplica = QStringLiteral("---");
    if (oddball) {
        sst__tipos_estimulo.TabVisible = {false, false, true};
        selecionar_pagina(sst__tipos_estimulo, 2);
        sst__tipos_tom.TabVisible = {false, true, true};
        selecionar_pagina(sst__tipos_tom, 1);
        // The emptiness test comes first because last() needs at least one item. Items are removed
        // directly, so no Click is raised and ListIndex stays as it was; the caller chooses the
        // paradigm.
        if (!cbo__paradigma.itens.isEmpty() && cbo__paradigma.itens.last() == nao_se_aplica)
            cbo__paradigma.itens.removeLast();
        cbo__paradigma.Enabled = true;
    } else {
        sst__tipos_estimulo.TabVisible = {true, true, true};
        selecionar_pagina(sst__tipos_estimulo, 0);
        sst__tipos_tom.TabVisible = {true, false, false};
        selecionar_pagina(sst__tipos_tom, 0);
        // The test on the last item keeps repeated calls from adding a second "---". The entry is
        // only appended here, not selected.
        if (cbo__paradigma.itens.isEmpty() || cbo__paradigma.itens.last() != nao_se_aplica)
            cbo__paradigma.itens << nao_se_aplica;
        cbo__paradigma.Enabled = false;
    }
}

// The pointers lead into this panel and not into copies of it. The array size must match the list:
// with fewer entries than 22 the rest would be null, and habilitado dereferences each one.
std::array<Slider*, 22> PainelParametros::sliders()
{
    return {&sld__frequencia_estimulo, &sld__numero_promediacoes, &sld__estimulo, &sld__mascaramento,
            &sld__duracao_click, &sld__duracao_trapezio, &sld__subida_trapezio, &sld__descida_trapezio,
            &sld__plato_trapezio, &sld__ciclos_tom, &sld__subida_tom, &sld__descida_tom, &sld__plato_tom,
            &sld__ciclos_tom_raro, &sld__subida_tom_raro, &sld__descida_tom_raro, &sld__plato_tom_raro,
            &sld__ciclos_tom_frequente, &sld__subida_tom_frequente, &sld__descida_tom_frequente,
            &sld__plato_tom_frequente, &sld__limite_ruido};
}

std::vector<Combo*> PainelParametros::combos()
{
    std::vector<Combo*> r = {&cbo__paradigma, &cbo__polaridade_click, &cbo__polaridade_trapezio,
                             &cbo__tom_envoltoria, &cbo__polaridade_tom, &cbo__frequencia_tom,
                             &cbo__tom_raro_envoltoria, &cbo__frequencia_tom_raro, &cbo__tom_freq_envoltoria,
                             &cbo__frequencia_tom_frequente, &cbo__tom_raro_freq_polaridade,
                             &cbo__ganho_canal_esquerdo_aquisicao, &cbo__passa_altas_canal_esquerdo_aquisicao,
                             &cbo__passa_baixas_canal_esquerdo_aquisicao, &cbo__notch_canal_esquerdo_aquisicao,
                             &cbo__ganho_canal_direito_aquisicao, &cbo__passa_altas_canal_direito_aquisicao,
                             &cbo__passa_baixas_canal_direito_aquisicao, &cbo__notch_canal_direito_aquisicao,
                             &cbo__janela_temporal, &cbo__tipo_de_fone, &cbo__latencia};
    // The EEG lists come after the acquisition lists, which makes them reachable by name in
    // habilitado too.
    for (Combo* c : eeg.em_ordem())
        r.push_back(c);
    return r;
}

// Searches sliders, then lists, then the single flags, and returns the first exact match. The
// pointer refers to this record, so it is valid only while the panel exists, and writing through
// it raises no event. Callers must test for null before writing.
bool* PainelParametros::habilitado(const QString& nome)
{
    for (Slider* s : sliders())
        if (s->nome == nome)
            return &s->Enabled;
    for (Combo* c : combos())
        if (c->nome == nome)
            return &c->Enabled;
    if (nome == lbl__mascaramento.nome)
        return &lbl__mascaramento.Enabled;
    // This label and the two test buttons are held as bare flags without a nome field, so their
    // names are spelled out here and must match those the callers use.
    if (nome == QLatin1String("lbl__valor_mascaramento"))
        return &lbl__valor_mascaramento_Enabled;
    if (nome == QLatin1String("cmd_teste_estimulo_frequente"))
        return &cmd_teste_estimulo_frequente_Enabled;
    if (nome == QLatin1String("cmd_teste_estimulo_raro"))
        return &cmd_teste_estimulo_raro_Enabled;
    return nullptr;
}

// Without a selection the text is empty and list_index is -1, while list_count still gives the
// number of items, so a reader can tell an unselected list from an empty one.
device::EstadoCombo para_estado(const Combo& c)
{
    device::EstadoCombo e;
    e.text = c.Text();
    e.list_index = c.ListIndex;
    e.list_count = c.ListCount();
    return e;
}

// The fall of the three tones is not copied, though the trapezoid's is. Where the coupling plateau
// = 100 - rise - fall holds, it follows from the other two: rise 20 and plateau 50 leave a fall of
// 30.
device::PainelAquisicao para_painel_aquisicao(const PainelParametros& p)
{
    device::PainelAquisicao a;
    a.sld__numero_promediacoes = p.sld__numero_promediacoes.Value;
    a.sld__frequencia_estimulo = p.sld__frequencia_estimulo.Value;
    a.sld__estimulo = p.sld__estimulo.Value;
    a.sld__mascaramento = p.sld__mascaramento.Value;
    a.sld__limite_ruido = p.sld__limite_ruido.Value;
    a.sld__duracao_click = p.sld__duracao_click.Value;
    a.sld__duracao_trapezio = p.sld__duracao_trapezio.Value;
    a.sld__subida_trapezio = p.sld__subida_trapezio.Value;
    a.sld__plato_trapezio = p.sld__plato_trapezio.Value;
    a.sld__descida_trapezio = p.sld__descida_trapezio.Value;
    a.sld__ciclos_tom = p.sld__ciclos_tom.Value;
    a.sld__subida_tom = p.sld__subida_tom.Value;
    a.sld__plato_tom = p.sld__plato_tom.Value;
    a.sld__ciclos_tom_frequente = p.sld__ciclos_tom_frequente.Value;
    a.sld__subida_tom_frequente = p.sld__subida_tom_frequente.Value;
    a.sld__plato_tom_frequente = p.sld__plato_tom_frequente.Value;
    a.sld__ciclos_tom_raro = p.sld__ciclos_tom_raro.Value;
    a.sld__subida_tom_raro = p.sld__subida_tom_raro.Value;
    a.sld__plato_tom_raro = p.sld__plato_tom_raro.Value;
    a.sst__tipos_estimulo = p.sst__tipos_estimulo.Tab;
    // The clamp keeps the index within the three captions even if Tab was written directly; the
    // page number in the field before it is passed on as it stands.
    a.sst__tipos_estimulo_caption = p.sst__tipos_estimulo.TabCaption[size_t(std::clamp(p.sst__tipos_estimulo.Tab, 0, 2))];
    a.cbo__frequencia_tom = para_estado(p.cbo__frequencia_tom);
    a.cbo__frequencia_tom_frequente = para_estado(p.cbo__frequencia_tom_frequente);
    a.cbo__frequencia_tom_raro = para_estado(p.cbo__frequencia_tom_raro);
    a.cbo__tom_envoltoria = para_estado(p.cbo__tom_envoltoria);
    a.cbo__tom_freq_envoltoria = para_estado(p.cbo__tom_freq_envoltoria);
    a.cbo__tom_raro_envoltoria = para_estado(p.cbo__tom_raro_envoltoria);
    a.cbo__polaridade_click = para_estado(p.cbo__polaridade_click);
    a.cbo__polaridade_trapezio = para_estado(p.cbo__polaridade_trapezio);
    a.cbo__polaridade_tom = para_estado(p.cbo__polaridade_tom);
    a.cbo__tom_raro_freq_polaridade = para_estado(p.cbo__tom_raro_freq_polaridade);
    a.cbo__paradigma = para_estado(p.cbo__paradigma);
    a.cbo__janela_temporal = para_estado(p.cbo__janela_temporal);
    a.cbo__tipo_de_fone = para_estado(p.cbo__tipo_de_fone);
    // These are the keys of the stimulated ears; the view keys are not part of the acquisition
    // data.
    a.key_esquerdo = p.key_esquerdo;
    a.key_direito = p.key_direito;
    return a;
}

namespace {

// Gain, high-pass, low-pass and notch of the left channel, then of the right.
device::PainelAmplificadores amplificadores(const std::array<const Combo*, 8>& c)
{
    // Position is the only link between a list and its field, so both callers must pass this same
    // order, and no pointer may be null because each is dereferenced.
    device::PainelAmplificadores a;
    a.ganho_esquerdo = para_estado(*c[0]);
    a.passa_altas_esquerdo = para_estado(*c[1]);
    a.passa_baixas_esquerdo = para_estado(*c[2]);
    a.notch_esquerdo = para_estado(*c[3]);
    a.ganho_direito = para_estado(*c[4]);
    a.passa_altas_direito = para_estado(*c[5]);
    a.passa_baixas_direito = para_estado(*c[6]);
    a.notch_direito = para_estado(*c[7]);
    return a;
}

} // namespace

// Replaces just the stimulus and amplifier parts of the run's panel and leaves its other fields
// alone. The panel is taken as const, so starting a run cannot alter what the operator set.
void para_execucao(const PainelParametros& p, aquisicao::PainelExecucao& execucao)
{
    execucao.estimulo = para_painel_aquisicao(p);
    execucao.amplificadores = para_amplificadores(p);
}

// Takes the acquisition lists, not those in eeg, in the same order that ListasEEG::em_ordem gives.
device::PainelAmplificadores para_amplificadores(const PainelParametros& p)
{
    return amplificadores({&p.cbo__ganho_canal_esquerdo_aquisicao, &p.cbo__passa_altas_canal_esquerdo_aquisicao,
                           &p.cbo__passa_baixas_canal_esquerdo_aquisicao, &p.cbo__notch_canal_esquerdo_aquisicao,
                           &p.cbo__ganho_canal_direito_aquisicao, &p.cbo__passa_altas_canal_direito_aquisicao,
                           &p.cbo__passa_baixas_canal_direito_aquisicao, &p.cbo__notch_canal_direito_aquisicao});
}

// The EEG counterpart: the const em_ordem supplies the positions, so both overloads fill the same
// structure through one function.
device::PainelAmplificadores para_amplificadores(const ListasEEG& l) { return amplificadores(l.em_ordem()); }

} // namespace parametros
