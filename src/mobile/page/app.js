'use strict';
// Every text from the server is put in with textContent: the stations' texts are never markup.
const $ = (id) => document.getElementById(id);
let actual = null;
let vistas = new Set();
let eventos = null;

function mostrar(seccion) {
  for (const s of ['emparejar', 'lista', 'detalle']) $(s).hidden = s !== seccion;
}

async function pedir(url, opciones) {
  const r = await fetch(url, Object.assign({ credentials: 'same-origin', cache: 'no-store' }, opciones || {}));
  let datos = {};
  try { datos = await r.json(); } catch (e) { datos = { error: 'Respuesta inválida del servicio' }; }
  return { estado: r.status, datos };
}

function enviar(url, cuerpo) {
  return pedir(url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(cuerpo) });
}

function texto(tag, clase, contenido) {
  const e = document.createElement(tag);
  if (clase) e.className = clase;
  e.textContent = contenido;
  return e;
}

async function cargarLista() {
  const { estado, datos } = await pedir('/api/solicitudes');
  if (estado === 401) return sinEmparejar();
  if (estado !== 200) return;
  const ul = $('solicitudes');
  ul.replaceChildren();
  for (const s of datos.solicitudes) {
    const li = document.createElement('li');
    li.dataset.id = s.id;
    if (vistas.size && !vistas.has(s.id)) li.classList.add('nueva');
    const fila = document.createElement('div');
    fila.className = 'fila';
    fila.append(texto('span', '', s.fechaHora), texto('span', '', s.usuario));
    li.append(fila, texto('div', 'motivo', s.motivoTexto || s.motivo), texto('div', 'comprobante', s.comprobante),
              texto('div', 'fila', s.cuenta));
    li.addEventListener('click', () => abrir(s));
    ul.append(li);
  }
  vistas = new Set(datos.solicitudes.map((s) => s.id));
  $('cantidad').textContent = '(' + datos.solicitudes.length + ')';
  $('vacia').hidden = datos.solicitudes.length !== 0;
}

async function abrir(s) {
  actual = s;
  $('detalleTitulo').textContent = s.comprobante;
  const dl = $('detalleDatos');
  dl.replaceChildren();
  for (const [k, v] of [['Fecha Hora', s.fechaHora], ['Usuario', s.usuario], ['Cuenta', s.cuenta], ['Motivo', s.motivo]]) {
    dl.append(texto('dt', '', k), texto('dd', '', v));
  }
  $('resultado').textContent = '';
  $('resultado').className = '';
  $('respuesta').value = '';
  mostrar('detalle');
  const { estado, datos } = await pedir('/api/solicitudes/' + s.id);
  if (estado !== 200) { terminar(datos.error || 'La solicitud ya no existe', false); return; }
  $('mensaje').textContent = datos.mensaje;
  $('respuesta').maxLength = datos.maxRespuesta;
  $('maximo').textContent = datos.maxRespuesta;
  $('respuesta').value = datos.respuesta;
  contar();
  habilitar(datos.pendiente);
  if (!datos.pendiente) respondida(datos);
}

function respondida(d) {
  let t = d.autorizado === 1 ? 'Autorizada' : 'Rechazada';
  if (d.respondidoPor) t += ' por ' + d.respondidoPor + ' (' + d.respondidoEn + ') el ' + d.respondidoFecha;
  terminar(t, true);
}

function habilitar(si) {
  $('aceptar').disabled = !si;
  $('rechazar').disabled = !si;
  $('respuesta').readOnly = !si;
}

function terminar(mensaje, ok) {
  $('resultado').textContent = mensaje;
  $('resultado').className = ok ? 'ok' : 'error';
  habilitar(false);
}

function contar() { $('usados').textContent = $('respuesta').value.length; }

async function responder(decision) {
  if (!actual) return;
  habilitar(false);
  const { estado, datos } = await enviar('/api/solicitudes/' + actual.id + '/respuesta',
                                         { decision, respuesta: $('respuesta').value });
  if (estado === 200) {
    const d = await pedir('/api/solicitudes/' + actual.id);
    if (d.estado === 200) respondida(d.datos); else terminar('Respuesta guardada', true);
  } else if (estado === 400) {
    $('resultado').textContent = datos.error; $('resultado').className = 'error'; habilitar(true);
  } else {
    terminar(datos.error || 'No se pudo guardar la respuesta', false);
  }
  cargarLista();
}

function escuchar() {
  if (eventos) return;
  eventos = new EventSource('/api/eventos');
  eventos.addEventListener('solicitudes', cargarLista);
  eventos.addEventListener('open', () => { $('estado').textContent = 'en línea'; cargarLista(); });
  eventos.addEventListener('error', () => { $('estado').textContent = 'sin conexión'; });
}

function sinEmparejar() {
  if (eventos) { eventos.close(); eventos = null; }
  $('estado').textContent = '';
  mostrar('emparejar');
}

async function emparejar() {
  $('emparejarError').textContent = '';
  const { estado, datos } = await enviar('/api/emparejar', { codigo: $('codigo').value, nombre: $('nombre').value });
  if (estado !== 200) { $('emparejarError').textContent = datos.error || 'No se pudo emparejar'; return; }
  history.replaceState(null, '', '/');
  iniciar();
}

async function iniciar() {
  const { datos } = await pedir('/api/estado');
  if (!datos.emparejado) return sinEmparejar();
  $('estado').textContent = datos.usuario + ' · ' + datos.dispositivo;
  mostrar('lista');
  escuchar();
  cargarLista();
}

document.addEventListener('DOMContentLoaded', () => {
  $('emparejarBtn').addEventListener('click', emparejar);
  $('aceptar').addEventListener('click', () => responder('aceptar'));
  $('rechazar').addEventListener('click', () => responder('rechazar'));
  $('respuesta').addEventListener('input', contar);
  $('volver').addEventListener('click', () => { actual = null; mostrar('lista'); cargarLista(); });
  // The pairing link carries the code after "#", which the browser never sends to any server.
  const m = /[#&]codigo=([A-Za-z0-9]+)/.exec(location.hash);
  if (m) { $('codigo').value = m[1]; history.replaceState(null, '', '/emparejar'); mostrar('emparejar'); $('nombre').focus(); return; }
  iniciar();
});
