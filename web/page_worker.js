// The worker's message loop around the engine: each message from the page is one button press,
// run to its end before the next is read, so that presses take turns as in the window.
// `engineWasm` (the engine's module, base64) and `StrcryptEngine` (its loader) come before this.
'use strict';

const encoder = new TextEncoder();
const decoder = new TextDecoder();
// Compiled once: every engine of this worker is an instance of it.
const compiled = WebAssembly.compile(Uint8Array.from(atob(engineWasm), (c) => c.charCodeAt(0)));
let engine = null;
let firstHeapSize = 0;
let job = null;
const waiting = [];

// Copies each string into the engine's memory as UTF-8 and hands `run` a pointer and a length
// for each; the copies are freed whatever happens.
function withUtf8(strings, run) {
  const pointers = [];
  try {
    const arguments_ = [];
    for (const string of strings) {
      // At most three bytes of UTF-8 for each UTF-16 unit.
      const pointer = engine._malloc(Math.max(string.length * 3, 1));
      pointers.push(pointer);
      const { written } = encoder.encodeInto(
        string, engine.HEAPU8.subarray(pointer, pointer + string.length * 3));
      arguments_.push(pointer, written);
    }
    run(...arguments_);
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

// The expression in the chosen language of what the last encryption left in the engine.
function writeDecryptorCall(request) {
  withUtf8([request.language, request.password], (language, languageLength, password,
                                                  passwordLength) =>
    engine._strcrypt_decryptor_call(language, languageLength, request.selection, password,
                                    passwordLength));
}

// Hands results over to the page without a copy; the list may be a part of its code line.
function postResults(kind, results, more = {}, alsoHandedOver = []) {
  postMessage({ kind, id: job.id, results, ...more },
              [...new Set(Object.values(results).map((bytes) => bytes.buffer)), ...alsoHandedOver]);
}

// An encryption of `text`, UTF-8 bytes. The engine frees its copy of them once it has the text
// in GBK: megabytes less held through the rest of the action.
function encrypt(selection, text, password) {
  const pointer = engine._malloc(Math.max(text.length, 1));
  engine.HEAPU8.set(text, pointer);
  withUtf8([password], (password_, passwordLength) =>
    engine._strcrypt_encrypt(selection, pointer, text.length, password_, passwordLength));
}

function perform(request) {
  // The request is here: the engine's part begins.
  postMessage({ kind: 'progress', id: request.id, done: 0 });
  job = { id: request.id, results: {}, error: null, spare: request.spare ?? [] };
  let failed = false;
  try {
    if (request.action === 'encrypt') {
      encrypt(request.selection, request.text, request.password);
      // The window's three results are complete: the page shows them while the expression,
      // megabytes more, is made.
      if (!job.error) {
        postResults('results', job.results);
        job.results = {};
      }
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
    // The engine stops only when memory runs out, and has then said so; anything else that
    // fails here it is asked to tell in the same words. A fresh engine takes over either way.
    failed = true;
    if (!job.error) {
      try {
        withUtf8([String(failure && failure.message ? failure.message : failure)],
                 (message, length) => engine._strcrypt_report_failure(message, length));
      } catch {
        job.error = { chinese: String(failure), english: '' };
      }
    }
  }
  const results = job.results;
  const empty = !failed && engine._strcrypt_work_buffer_size() === 0;
  // A fresh engine after a failure starts with an empty work buffer: the page can no longer
  // make an expression of the last encryption.
  // The text's memory goes back to the page for the next press.
  const input = request.text instanceof Uint8Array ? { input: request.text } : {};
  postResults('done', results, { empty, error: job.error, workBufferLost: failed, ...input },
              Object.values(input).map((bytes) => bytes.buffer));
  job = null;
  // A large run leaves the engine's memory grown, and WebAssembly memory never shrinks: a fresh
  // engine gives it back, carrying the work buffer over.
  if (failed) {
    start(new Uint8Array(0));
  } else if (engine.HEAPU8.length > firstHeapSize) {
    const pointer = engine._strcrypt_work_buffer();
    start(engine.HEAPU8.slice(pointer, pointer + engine._strcrypt_work_buffer_size()));
  }
}

// The browser first compiles the engine's code quickly rather than well, and compiles again
// what has run a while, for its next call: a press's long loops, each called once, would run
// the first code to their end. A small encryption by each algorithm, and an expression, once
// the engine is there, so that a press runs the better code; the page sees nothing of it.
function warmUp() {
  const text = encoder.encode('预热文本 warm-up text\n'.repeat(1 << 14));
  for (const selection of [1, 0]) {
    job = { id: 0, results: {}, error: null, spare: [], quiet: true };
    encrypt(selection, text, 'warm');
    writeDecryptorCall({ language: 'c', selection, password: 'warm' });
  }
  job = null;
  engine._strcrypt_restore_work_buffer(0, 0);
}

function performWaiting() {
  while (engine && waiting.length > 0) perform(waiting.shift());
}

// Room for a result of `length` bytes: the smallest of the page's earlier results that holds
// it, or new memory. Megabytes of new memory cost the browser more than copying into them.
function takeBuffer(length) {
  let best = -1;
  job.spare.forEach((buffer, index) => {
    if (buffer.byteLength >= length &&
        (best < 0 || buffer.byteLength < job.spare[best].byteLength)) best = index;
  });
  if (best < 0) return new Uint8Array(length);
  return new Uint8Array(job.spare.splice(best, 1)[0], 0, length);
}

const callbacks = {
  decodeUtf8: (pointer, length) => decoder.decode(engine.HEAPU8.subarray(pointer, pointer + length)),
  onWrite(element, ...pieces) {
    // A copy of its own, handed over to the page without another copy.
    let length = 0;
    for (let i = 1; i < pieces.length; i += 2) length += pieces[i];
    const bytes = takeBuffer(length);
    for (let i = 0, at = 0; i < pieces.length; at += pieces[i + 1], i += 2) {
      bytes.set(engine.HEAPU8.subarray(pieces[i], pieces[i] + pieces[i + 1]), at);
    }
    // The result text is there before its byte list, as in the window.
    if (element === 'result-text') {
      if (!job.quiet) postMessage({ kind: 'text', id: job.id, bytes }, [bytes.buffer]);
    } else {
      job.results[element] = bytes;
    }
  },
  onWritePart(element, whole, at, length) {
    job.results[element] = job.results[whole].subarray(at, at + length);
  },
  onProgress: (done) => job.quiet || postMessage({ kind: 'progress', id: job.id, done }),
  onError(chinese, english) {
    job.error = { chinese, english };
  },
};

function start(workBuffer) {
  engine = null;
  compiled.then((module) => StrcryptEngine({
    ...callbacks,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  })).then((instance) => {
    instance._strcrypt_start();
    engine = instance;
    firstHeapSize = engine.HEAPU8.length;
    if (workBuffer) {
      const pointer = engine._malloc(Math.max(workBuffer.length, 1));
      engine.HEAPU8.set(workBuffer, pointer);
      engine._strcrypt_restore_work_buffer(pointer, workBuffer.length);
      engine._free(pointer);
    } else {
      postMessage({ kind: 'ready' });
      warmUp();
    }
    performWaiting();
  });
}

onmessage = (event) => {
  waiting.push(event.data);
  performWaiting();
};

start(null);
