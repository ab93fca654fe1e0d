// The worker's message loop around the engine: each message from the page is one button press,
// run to its end before the next is read, so that presses take turns as in the window.
'use strict';

const encoder = new TextEncoder();
const decoder = new TextDecoder();
let engine = null;
let job = null;
const waiting = [];

// Copies each string into the engine's memory as UTF-8 and hands `run` a pointer and a length
// for each; the copies are freed whatever happens.
function withUtf8(strings, run) {
  const pointers = [];
  try {
    const arguments_ = [];
    for (const string of strings) {
      const bytes = encoder.encode(string);
      const pointer = engine._malloc(Math.max(bytes.length, 1));
      pointers.push(pointer);
      engine.HEAPU8.set(bytes, pointer);
      arguments_.push(pointer, bytes.length);
    }
    run(...arguments_);
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

const boxes = ['result-text', 'result-code', 'result-list', 'result-call'];

// The expression of the chosen language for what the last encryption left in the engine.
function writeDecryptorCall(request) {
  withUtf8([request.password], (password, passwordLength) =>
    engine._strcrypt_decryptor_call(request.language, request.selection, password, passwordLength));
}

function perform(request) {
  job = { id: request.id, results: {}, error: null };
  try {
    if (request.action === 'encrypt') {
      withUtf8([request.text, request.password], (text, textLength, password, passwordLength) =>
        engine._strcrypt_encrypt(request.selection, text, textLength, password, passwordLength));
      writeDecryptorCall(request);
    } else if (request.action === 'call') {
      writeDecryptorCall(request);
    } else if (request.action === 'decrypt') {
      withUtf8([request.password], (password, passwordLength) =>
        engine._strcrypt_decrypt(request.selection, password, passwordLength));
    } else {
      withUtf8([request.pasted, request.password], (pasted, pastedLength, password, passwordLength) =>
        engine._strcrypt_decrypt_pasted(request.selection, pasted, pastedLength, password,
                                        passwordLength));
    }
  } catch (failure) {
    // The engine aborts only when memory runs out; the page says so instead of hanging.
    job.error = '运行时出错! ' + String(failure && failure.message ? failure.message : failure);
  }
  postMessage({ kind: 'done', id: job.id, results: job.results, error: job.error });
  job = null;
}

onmessage = (event) => {
  if (engine) {
    perform(event.data);
  } else {
    waiting.push(event.data);
  }
};

StrcryptEngine({
  decodeUtf8: (pointer, length) => decoder.decode(engine.HEAPU8.subarray(pointer, pointer + length)),
  onWrite(box, text) {
    job.results[boxes[box]] = text;
    // The result text is there before its byte list, as in the window.
    if (box === 0) postMessage({ kind: 'text', id: job.id, text });
  },
  onProgress: (done, total) => postMessage({ kind: 'progress', id: job.id, done, total }),
  onError(message) {
    job.error = message;
  },
}).then((instance) => {
  engine = instance;
  postMessage({ kind: 'ready' });
  waiting.splice(0).forEach(perform);
});
