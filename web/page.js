// The page: reads the boxes when a button is pressed, hands the work to the worker, and shows
// what comes back. It keeps nothing: no storage, no cookies, no request.
'use strict';

const $ = (id) => document.getElementById(id);

// The three results, in the window's order of its boxes, with the window's captions; then, beyond
// the window, the encrypted text as an expression of another language.
const resultCaptions = {
  'result-text': '加密/解密 后文本',
  'result-code': '加密/解密后带命令型',
  'result-list': '加密/解密后不带命令型',
  'result-call': '其他语言的解密表达式',
};
const resultIds = Object.keys(resultCaptions);
const views = {};
for (const id of resultIds) {
  const box = $('result-box').content.firstElementChild.cloneNode(true);
  box.classList.add(id);
  const caption = box.querySelector('.caption');
  caption.id = `${id}-label`;
  caption.textContent = resultCaptions[id];
  const copyButton = box.querySelector('.copy');
  copyButton.dataset.copy = id;
  copyButton.setAttribute('aria-label', `复制 ${resultCaptions[id]}`);
  const result = box.querySelector('.result');
  result.id = id;
  result.setAttribute('aria-labelledby', caption.id);
  document.querySelector('.tool').append(box);
  views[id] = new ResultView(result);
  views[id].onIndexed = () => followDrawing();
}
// The expression's language, chosen in its box; the values are strcrypt's names for them.
const callLanguage = document.createElement('select');
callLanguage.id = 'call-language';
callLanguage.setAttribute('aria-label', '解密表达式的语言');
for (const [name, value] of [['C', 'c'], ['Python', 'python'], ['JavaScript', 'javascript']]) {
  callLanguage.add(new Option(name, value));
}
document.querySelector('.result-call .copy').before(callLanguage);
// The algorithm, password and language of the last encryption while the engine's work buffer
// holds its result: another language's expression is made from them without encrypting again.
let lastEncryption = null;
const buttons = [$('encrypt'), $('decrypt'), $('decrypt-pasted')];
const status = $('status');
const progress = $('progress');

const workerSource = new Blob([$('worker-source').textContent], { type: 'text/javascript' });
const worker = new Worker(URL.createObjectURL(workerSource));
let nextId = 1;
let running = null;

const empty = new Uint8Array(0);
const encoder = new TextEncoder();
// The memory the text to encrypt was last handed over in, back from the worker.
let spareInput = new ArrayBuffer(0);

// The text as UTF-8, written into `spareInput` when it has room (at most three bytes for each
// UTF-16 unit): a string of megabytes would be copied to the worker and again into the
// engine, bytes are handed over as they are, and memory written before costs less than new.
function utf8Of(text) {
  const buffer = spareInput.byteLength >= text.length * 3
    ? spareInput : new ArrayBuffer(text.length * 3);
  spareInput = new ArrayBuffer(0);
  const { written } = encoder.encodeInto(text, new Uint8Array(buffer));
  return new Uint8Array(buffer, 0, written);
}

function say(element, chinese, english) {
  const lines = [chinese, english].filter(Boolean).map((text, index) => {
    const line = document.createElement(index === 0 ? 'span' : 'small');
    line.lang = index === 0 ? 'zh-CN' : 'en';
    line.textContent = text;
    return line;
  });
  element.replaceChildren(...lines);
}

// While an action runs the buttons refuse presses but keep the focus, as a disabled one would not;
// the results it makes anew are busy.
function setBusy(busy, remade) {
  buttons.forEach((button) => button.setAttribute('aria-disabled', String(busy)));
  remade.forEach((id) => $(id).setAttribute('aria-busy', String(busy)));
  progress.hidden = !busy;
  progress.removeAttribute('value');  // indeterminate until the worker takes the request
}

// The progress bar's last part: the rows of the results just shown are found a turn at a time
// after the action, and the bar stays until they all are (a new action takes it over).
const shownAt = 0.8;
let drawn = [];

function followDrawing() {
  if (running) return;
  let bytes = 0;
  let found = 0;
  for (const id of drawn) {
    bytes += views[id].bytes.length;
    found += views[id].bytes.length * views[id].indexed();
  }
  if (found === bytes) {
    progress.hidden = true;
    drawn = [];
    return;
  }
  progress.hidden = false;
  progress.value = shownAt + (1 - shownAt) * (found / bytes);
}

function start(action) {
  if (running) return;
  const request = {
    id: nextId++,
    action,
    selection: $('algorithm').selectedIndex,
    password: $('password').value,
    language: callLanguage.value,
  };
  // Another language's expression takes the last encryption's password and algorithm, whatever
  // the page shows now, and is the one result it makes anew: what was said of the others holds.
  const call = action === 'call';
  if (call) Object.assign(request, { ...lastEncryption, language: request.language });
  const remade = call ? ['result-call'] : resultIds;
  running = {
    id: request.id,
    action,
    remade,
    said: [...status.childNodes],
    shown: new Set(),
    made: {
      selection: request.selection, password: request.password, language: request.language,
    },
  };
  if (action === 'encrypt') {
    const text = $('text').value;
    // Like the window's box, the text ends at a zero character; the page says so.
    running.zeroAt = text.indexOf('\0');
    request.text = utf8Of(text);
  }
  if (action === 'pasted') {
    request.pasted = $('pasted').value;
  } else {
    // A result is complete once the code line is there; until then the boxes are empty. A paste
    // that cannot be read leaves the earlier results, so they go only when a new one comes.
    // The memory of the results that go is handed to the worker for the new ones.
    request.spare = [...new Set(remade.map((id) => views[id].bytes.buffer))]
      .filter((buffer) => buffer.byteLength > 0);
    remade.forEach((id) => views[id].show(empty));
  }
  if (!call) $('pasted-error').replaceChildren();
  status.textContent = '正在处理…';
  setBusy(true, remade);
  worker.postMessage(request, [...(request.spare ?? []), request.text?.buffer].filter(Boolean));
}

// Shows the results of `ids` that `results` has, the others as empty. The code line comes last:
// once it is there, the window's three results are complete.
function showResults(results, ids) {
  for (const id of ['result-call', 'result-list', 'result-code']) {
    if (ids.includes(id)) {
      views[id].show(results[id] ?? empty);
      $(id).setAttribute('aria-busy', 'false');
      running.shown.add(id);
    }
  }
}

function finish(message) {
  const { action, remade, said, made, zeroAt } = running;
  if (message.error) {
    running = null;
    setBusy(false, remade);
    if (message.workBufferLost) lastEncryption = null;
    if (action === 'pasted') {
      status.textContent = '未能解密粘贴的内容，原有结果不变。';
      say($('pasted-error'), message.error.chinese, message.error.english);
    } else {
      say(status, message.error.chinese, message.error.english);
    }
    return;
  }
  status.textContent = '正在显示结果…';
  progress.value = shownAt;
  showResults(message.results, remade.filter((id) => !running.shown.has(id)));
  running = null;
  setBusy(false, remade);
  drawn = remade;
  followDrawing();
  lastEncryption = action === 'encrypt' || action === 'call' ? made : null;
  if (action === 'call') {
    status.replaceChildren(...said);
    return;
  }
  // DES gives nothing for data it cannot decrypt; the window shows just that, the page says why.
  const notes = [action !== 'encrypt' && message.empty
    ? '完成：结果为空（密码或算法不对，或没有可解密的数据）。' : '完成。'];
  if (zeroAt >= 0) {
    notes.push(`文本的第 ${zeroAt + 1} 个字符是空字符（U+0000）：与桌面窗口一样，文本到它为止，其后的部分未加密。`);
  }
  status.textContent = notes.join('');
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.input) spareInput = message.input.buffer;
  if (message.kind === 'ready') {
    status.textContent = '就绪。';
    buttons.forEach((button) => {
      button.disabled = false;
      button.setAttribute('aria-disabled', 'false');
    });
    return;
  }
  if (!running || message.id !== running.id) return;
  if (message.kind === 'text') {
    if (running.action === 'pasted') {
      resultIds.forEach((id) => views[id].show(empty));
    }
    views['result-text'].show(message.bytes);
  } else if (message.kind === 'progress') {
    // Handing the text to the worker comes before the engine's part; handing the results back
    // and showing them, after it.
    const done = 0.05 + (shownAt - 0.1) * message.done;
    progress.value = done;
    status.textContent = `正在处理… ${Math.floor(100 * done)}%`;
  } else if (message.kind === 'results') {
    // An encryption's window results, before its expression in another language.
    showResults(message.results, ['result-list', 'result-code']);
    $('result-text').setAttribute('aria-busy', 'false');
    progress.value = shownAt - 0.05;
    status.textContent = '正在生成解密表达式…';
  } else if (message.kind === 'done') {
    finish(message);
    // The language may have been changed while the page was busy.
    if (lastEncryption && lastEncryption.language !== callLanguage.value) start('call');
  }
};

worker.onerror = (event) => {
  running = null;
  lastEncryption = null;
  setBusy(false, resultIds);
  buttons.forEach((button) => { button.disabled = true; });
  status.textContent = `无法载入加密引擎：${event.message || ''}`;
};

const pressed = (button, action) => button.addEventListener('click', () => {
  if (button.getAttribute('aria-disabled') !== 'true') start(action);
});
pressed($('encrypt'), 'encrypt');
pressed($('decrypt'), 'decrypt');
pressed($('decrypt-pasted'), 'pasted');
callLanguage.addEventListener('change', () => {
  if (lastEncryption) start('call');
});

// Copying: the clipboard API where the browser allows it from a file, else the browser's copy
// command with the text put in its place. The text is made only now, from the result's bytes.
async function copy(button) {
  const text = views[button.dataset.copy].text();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const putText = (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      event.stopImmediatePropagation();
    };
    document.addEventListener('copy', putText, { capture: true, once: true });
    document.execCommand('copy');
    document.removeEventListener('copy', putText, { capture: true });
  }
  button.textContent = '已复制';
  button.classList.add('copied');
  setTimeout(() => {
    button.textContent = '复制';
    button.classList.remove('copied');
  }, 1500);
}

document.querySelectorAll('.copy').forEach((button) => {
  button.addEventListener('click', () => copy(button));
});
