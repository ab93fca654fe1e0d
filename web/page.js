// The page: reads the boxes when a button is pressed, hands the work to the worker, and shows
// what comes back. It keeps nothing: no storage, no cookies, no request.
'use strict';

const $ = (id) => document.getElementById(id);

// The three results, in the window's order of its boxes, with the window's captions.
const resultCaptions = {
  'result-text': '加密/解密 后文本',
  'result-code': '加密/解密后带命令型',
  'result-list': '加密/解密后不带命令型',
  // Beyond the window: the encrypted text as an expression of another language.
  'result-call': '其他语言的解密表达式',
};
const resultIds = Object.keys(resultCaptions);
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
}
// The language of the expression, in the engine's order, chosen in the expression's box.
const callLanguage = document.createElement('select');
callLanguage.id = 'call-language';
callLanguage.setAttribute('aria-label', '语言');
for (const name of ['C', 'Python', 'JavaScript']) callLanguage.add(new Option(name));
document.querySelector('.result-call .copy').before(callLanguage);
// The request of the last encryption while its result is the engine's work buffer: another
// language's expression is made from it without encrypting again.
let lastEncryption = null;

const buttons = [$('encrypt'), $('decrypt'), $('decrypt-pasted')];
const status = $('status');
const progress = $('progress');

const workerSource = new Blob([$('worker-source').textContent], { type: 'text/javascript' });
const worker = new Worker(URL.createObjectURL(workerSource));
let nextId = 1;
let running = null;
let runningAction = null;

// A textarea gives line breaks as LF; the actions, like the window's boxes, expect CR LF.
const withCrLf = (text) => text.replace(/\r?\n/g, '\r\n');

// A result of megabytes laid out at once holds the page for seconds. In blocks that the browser
// lays out only once they scroll into view, it costs what a screenful costs; the element's text
// is still the whole result.
const blockLength = 1 << 16;

function show(id, text) {
  const blocks = document.createDocumentFragment();
  for (let start = 0; start < text.length; start += blockLength) {
    const block = document.createElement('span');
    block.className = 'block';
    block.textContent = text.slice(start, start + blockLength);
    blocks.append(block);
  }
  $(id).replaceChildren(blocks);
}

function setBusy(busy) {
  buttons.forEach((button) => { button.disabled = busy; });
  resultIds.forEach((id) => $(id).setAttribute('aria-busy', String(busy)));
  progress.hidden = !busy;
  progress.removeAttribute('value');  // indeterminate until the byte list reports
}

function start(action) {
  if (running) return;
  running = nextId++;
  runningAction = action;
  const request = {
    id: running,
    action,
    selection: $('algorithm').selectedIndex,
    password: $('password').value,
  };
  if (action === 'encrypt') request.text = withCrLf($('text').value);
  if (action === 'pasted') request.pasted = $('pasted').value;
  request.language = callLanguage.selectedIndex;
  if (action === 'call') {
    request.selection = lastEncryption.selection;
    request.password = lastEncryption.password;
  }
  lastEncryption = action === 'encrypt' || action === 'call' ? request : null;
  // A result is complete once the code line is there; until then the boxes are empty.
  (action === 'call' ? ['result-call'] : resultIds).forEach((id) => show(id, ''));
  $('pasted-error').textContent = '';
  status.textContent = '正在处理…';
  setBusy(true);
  worker.postMessage(request);
}

function finish(message) {
  const action = runningAction;
  running = null;
  setBusy(false);
  if (message.error) {
    lastEncryption = null;
    // A pasted input that is no list or code line is told beside it; anything else is the
    // engine's own failure (out of memory), told where the progress was.
    if (action === 'pasted') {
      status.textContent = '未能处理。';
      $('pasted-error').textContent = message.error;
    } else {
      status.textContent = message.error;
    }
    return;
  }
  const results = message.results;
  // Only an encryption has an expression to show.
  show('result-call', results['result-call'] ?? '');
  if (action === 'call') {
    status.textContent = '完成。';
  } else {
    show('result-text', results['result-text']);
    show('result-list', results['result-list']);
    show('result-code', results['result-code']);  // last: the result is complete
    // DES gives nothing for data it cannot decrypt; the window shows just that, the page says
    // why.
    status.textContent = action !== 'encrypt' && results['result-list'] === '{}'
      ? '完成：结果为空（密码或算法不对，或没有可解密的数据）。' : '完成。';
  }
  // The language may have been changed while the result was being made.
  if (lastEncryption && lastEncryption.language !== callLanguage.selectedIndex) start('call');
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.kind === 'ready') {
    status.textContent = '就绪。';
    buttons.forEach((button) => { button.disabled = false; });
    return;
  }
  if (message.id !== running) return;
  if (message.kind === 'text') {
    show('result-text', message.text);
  } else if (message.kind === 'progress') {
    progress.value = message.done / message.total;
    status.textContent = `正在生成字节集… ${Math.floor((100 * message.done) / message.total)}%`;
  } else if (message.kind === 'done') {
    finish(message);
  }
};

worker.onerror = (event) => {
  running = null;
  setBusy(false);
  buttons.forEach((button) => { button.disabled = true; });
  status.textContent = `运行时出错! ${event.message || ''}`;
};

$('encrypt').addEventListener('click', () => start('encrypt'));
$('decrypt').addEventListener('click', () => start('decrypt'));
$('decrypt-pasted').addEventListener('click', () => start('pasted'));
callLanguage.addEventListener('change', () => {
  if (lastEncryption && !running) start('call');
});

// Copying: the clipboard API where the browser allows it from a file, else the selection.
async function copy(button) {
  const text = $(button.dataset.copy).textContent;
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const selection = window.getSelection();
    selection.selectAllChildren($(button.dataset.copy));
    document.execCommand('copy');
    selection.removeAllRanges();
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
