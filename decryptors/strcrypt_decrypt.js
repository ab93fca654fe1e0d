// Decrypts what `strcrypt encrypt` prints, in JavaScript (ES2017) with no dependency, in Node
// and in a browser: as a script or CommonJS module (strcrypt_decrypt.js) or as an ES module
// (strcrypt_decrypt.mjs, made from this file at build time, its last line an export).
//
//   strcryptDecrypt(data, password, algorithm) -> string or null
//
// data: the encrypted bytes, a Uint8Array (a Node Buffer is one). password: the text's
// password, a string of ASCII characters or a Uint8Array of its GBK bytes (`strcrypt encrypt
// -f javascript` writes the bytes when the password is not ASCII: JavaScript has no GBK encoder
// to make them). Any other data or password (an Array, an ArrayBuffer, a DataView, another typed
// array, a number, null, undefined, an object) throws a TypeError, as does a string password
// that is not ASCII. algorithm: 2 for RC4, anything else for DES. Gives the text, decoded from
// GBK as strcrypt decodes it, or null when DES decryption fails (a wrong password or algorithm).
'use strict';

// Tables of the Data Encryption Standard, FIPS PUB 46-3; bit 1 is the most significant.
const STRCRYPT_IP = [
  58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
  62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
  57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7];
const STRCRYPT_FP = [
  40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
  38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
  36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
  34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25];
const STRCRYPT_E = [
  32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11,
  12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
  22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1];
const STRCRYPT_P = [
  16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
  2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25];
const STRCRYPT_PC1 = [
  57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
  10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
  63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
  14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4];
const STRCRYPT_PC2 = [
  14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10,
  23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
  41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
  44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32];
const STRCRYPT_SHIFTS = [1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1];
const STRCRYPT_S = [
  [14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
    0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
    4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
    15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13],
  [15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
    3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
    0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
    13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9],
  [10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
    13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
    13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
    1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12],
  [7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
    13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
    10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
    3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14],
  [2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
    14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
    4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
    11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3],
  [12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
    10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
    9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
    4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13],
  [4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
    13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
    1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
    6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12],
  [13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
    1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
    7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
    2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11]];

// Blocks and keys are arrays of bits, 0 or 1, as the standard numbers them: slow for bulk
// data, but each step reads as the standard writes it.
function strcryptPermute(bits, table) {
  return table.map((position) => bits[position - 1]);
}

function strcryptRotate(half, shift) {
  return half.slice(shift).concat(half.slice(0, shift));
}

// The 16 round keys of the password bytes, in the order that deciphers.
function strcryptRoundKeys(password) {
  const key = [0, 0, 0, 0, 0, 0, 0, 0];
  password.forEach((byte, k) => { key[k % 8] ^= byte; });
  // Key bit 8k+1 is bit 0x01 of key byte k, not 0x80 as in the standard: the cipher's one
  // departure from it, which the encrypted bytes depend on.
  const bits = [];
  for (const byte of key) for (let bit = 0; bit < 8; ++bit) bits.push((byte >> bit) & 1);
  const cd = strcryptPermute(bits, STRCRYPT_PC1);
  let c = cd.slice(0, 28);
  let d = cd.slice(28);
  const keys = STRCRYPT_SHIFTS.map((shift) => {
    c = strcryptRotate(c, shift);
    d = strcryptRotate(d, shift);
    return strcryptPermute(c.concat(d), STRCRYPT_PC2);
  });
  return keys.reverse();
}

function strcryptDecipherBlock(block, keys) {
  const bits = [];
  for (const byte of block) for (let bit = 7; bit >= 0; --bit) bits.push((byte >> bit) & 1);
  const start = strcryptPermute(bits, STRCRYPT_IP);
  let left = start.slice(0, 32);
  let right = start.slice(32);
  for (const key of keys) {
    const expanded = strcryptPermute(right, STRCRYPT_E).map((bit, k) => bit ^ key[k]);
    const sboxes = [];
    for (let box = 0; box < 8; ++box) {
      const six = expanded.slice(6 * box, 6 * box + 6);
      const row = six[0] * 2 + six[5];
      const column = six[1] * 8 + six[2] * 4 + six[3] * 2 + six[4];
      const value = STRCRYPT_S[box][row * 16 + column];
      for (let bit = 3; bit >= 0; --bit) sboxes.push((value >> bit) & 1);
    }
    const f = strcryptPermute(sboxes, STRCRYPT_P);
    [left, right] = [right, left.map((bit, k) => bit ^ f[k])];
  }
  const out = strcryptPermute(right.concat(left), STRCRYPT_FP);
  for (let k = 0; k < 8; ++k) {
    block[k] = out.slice(8 * k, 8 * k + 8).reduce((byte, bit) => byte * 2 + bit, 0);
  }
}

// The data a deciphered DES frame holds, behind its 4-byte little-endian length; null when
// the frame is not one encryption can have written.
function strcryptDesDecrypt(data, password) {
  if (data.length % 8 !== 0) return null;
  const frame = Uint8Array.from(data);
  const keys = strcryptRoundKeys(password);
  for (let at = 0; at < frame.length; at += 8) strcryptDecipherBlock(frame.subarray(at, at + 8), keys);
  const length = frame[0] | (frame[1] << 8) | (frame[2] << 16) | (frame[3] << 24);
  if (length < 1 || Math.floor((length + 11) / 8) * 8 !== frame.length) return null;
  return frame.subarray(4, 4 + length);
}

function strcryptRc4(data, password) {
  const s = Array.from({ length: 256 }, (_, x) => x);
  if (password.length > 0) { // the empty password leaves the permutation as it is
    let j = 0;
    for (let x = 0; x < 256; ++x) {
      j = (j + s[x] + password[x % password.length]) & 255;
      [s[x], s[j]] = [s[j], s[x]];
    }
  }
  const out = Uint8Array.from(data);
  let i = 0;
  let j = 0;
  for (let at = 0; at < out.length; ++at) {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    [s[i], s[j]] = [s[j], s[i]];
    out[at] ^= s[(s[i] + s[j]) & 255];
  }
  return out;
}

// A typed array's kind, read from the engine's own record of it (undefined for anything else):
// a Uint8Array from another realm (a frame, a worker) is one, and no other object can pass for
// one by its prototype or a tag of its own.
const strcryptTypedArrayKind = Object.getOwnPropertyDescriptor(
  Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get;

function strcryptIsBytes(value) {
  return strcryptTypedArrayKind.call(value) === 'Uint8Array';
}

// The password's bytes: an ASCII string's character codes, or the GBK bytes given.
function strcryptPasswordBytes(password) {
  if (strcryptIsBytes(password)) return Array.from(password);
  if (typeof password !== 'string') {
    throw new TypeError('strcryptDecrypt: the password must be a string or a Uint8Array');
  }
  return Array.from(password, (character) => {
    const code = character.charCodeAt(0);
    if (code > 0x7f) throw new TypeError('strcryptDecrypt: pass a password that is not ASCII as a Uint8Array of its GBK bytes');
    return code;
  });
}

// GBK as strcrypt decodes it: ASCII, the euro byte 0x80, a lead byte 0x81-0xFE with its trail
// 0x40-0xFE (but 0x7F); any other byte is U+FFFD on its own and the next starts afresh.
// TextDecoder is given whole characters only: decoders differ on the rest (Node's takes 0xFF
// for U+F8F5, a browser's reads GB 18030's four-byte codes).
function strcryptDecodeGbk(bytes) {
  const decoder = new TextDecoder('gbk');
  let text = '';
  let start = 0;
  let at = 0;
  while (at < bytes.length) {
    const byte = bytes[at];
    const trail = bytes[at + 1];
    if (byte <= 0x80) {
      at += 1;
    } else if (byte < 0xff && trail >= 0x40 && trail <= 0xfe && trail !== 0x7f) {
      at += 2;
    } else {
      text += decoder.decode(bytes.subarray(start, at)) + '\ufffd';
      at += 1;
      start = at;
    }
  }
  return text + decoder.decode(bytes.subarray(start));
}

function strcryptDecrypt(data, password, algorithm) {
  if (!strcryptIsBytes(data)) throw new TypeError('strcryptDecrypt: the data must be a Uint8Array');
  const key = strcryptPasswordBytes(password);
  let plain = new Uint8Array(0);
  if (data.length > 0 && algorithm === 2) {
    plain = strcryptRc4(data, key);
  } else if (data.length > 0) {
    plain = strcryptDesDecrypt(data, key);
    if (plain === null) return null;
  }
  // The text ends at its first zero byte, as the code line's conversion to text reads it.
  const end = plain.indexOf(0);
  return strcryptDecodeGbk(end < 0 ? plain : plain.subarray(0, end));
}

if (typeof module !== 'undefined' && module.exports) module.exports = { strcryptDecrypt };
