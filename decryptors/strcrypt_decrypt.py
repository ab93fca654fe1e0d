"""Decrypts what `strcrypt encrypt` prints, in Python 3.8+ with the standard library only.

    strcrypt_decrypt(data, password, algorithm) -> str or None

data: the encrypted bytes, a bytes-like object (bytes, bytearray, memoryview). password: the
text's password, a str (encoded in GBK; a character GBK cannot hold raises UnicodeEncodeError)
or its GBK bytes, bytes-like. Any other data or password (an int, None, a list, a str for the
data) raises TypeError. algorithm: 2 for RC4, anything else for DES. Gives the text, decoded
from GBK as code page 936 decodes it, or None when DES decryption fails (a wrong password or
algorithm).
"""

import codecs

# Tables of the Data Encryption Standard, FIPS PUB 46-3, bit 1 being the most significant.
_IP = (58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
       62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
       57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
       61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7)
_FP = (40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
       38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
       36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
       34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25)
_P = (16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
      2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25)
_PC1 = (57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
        10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
        63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
        14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4)
_PC2 = (14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10,
        23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
        41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
        44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32)
_SHIFTS = (1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1)
_S = (
    (14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13),
    (15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9),
    (10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12),
    (7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14),
    (2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3),
    (12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13),
    (4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12),
    (13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11))


def _permute(value, width, table):
    """The bits of `value` (`width` bits wide) that `table` picks, in its order."""
    out = 0
    for position in table:
        out = (out << 1) | ((value >> (width - position)) & 1)
    return out


def _byte_tables(width, table):
    """`table` applied to each byte of a block separately: one lookup per byte, not per bit."""
    return [[_permute(byte << (width - 8 - 8 * k), width, table) for byte in range(256)]
            for k in range(width // 8)]


def _s_box(box, six):
    """S-box `box` on six bits: the outer two choose the row, the inner four the column."""
    return _S[box][(((six >> 4) & 2) | (six & 1)) * 16 + ((six >> 1) & 15)]


# Each S-box together with P, indexed by the 6 bits that enter it.
_SP = [[_permute(_s_box(box, six) << (28 - 4 * box), 32, _P) for six in range(64)]
       for box in range(8)]
_IP_BYTES = _byte_tables(64, _IP)
_FP_BYTES = _byte_tables(64, _FP)


def _round_keys(password):
    """The 16 round keys for deciphering, as eight 6-bit groups each."""
    key = [0] * 8
    for k, byte in enumerate(password):  # password byte k is XORed into key byte k mod 8
        key[k % 8] ^= byte
    # Key bit 8k+1 is bit 0x01 of key byte k, not 0x80 as in the standard: the cipher's one
    # departure from it, which the encrypted bytes depend on.
    bits = 0
    for byte in key:
        bits = (bits << 8) | int('{:08b}'.format(byte)[::-1], 2)
    cd = _permute(bits, 64, _PC1)
    c, d = cd >> 28, cd & 0xFFFFFFF
    keys = []
    for shift in _SHIFTS:
        c = ((c << shift) | (c >> (28 - shift))) & 0xFFFFFFF
        d = ((d << shift) | (d >> (28 - shift))) & 0xFFFFFFF
        k48 = _permute((c << 28) | d, 56, _PC2)
        keys.append([(k48 >> (42 - 6 * box)) & 63 for box in range(8)])
    return keys[::-1]


def _decipher_block(block, keys):
    value = 0
    for k, byte in enumerate(block):
        value |= _IP_BYTES[k][byte]
    left, right = value >> 32, value & 0xFFFFFFFF
    for key in keys:
        # E: each 4-bit group of the half with its two neighbours, the ends wrapping round.
        wide = ((right & 1) << 33) | (right << 1) | (right >> 31)
        f = 0
        for box in range(8):
            f |= _SP[box][((wide >> (28 - 4 * box)) & 63) ^ key[box]]
        left, right = right, left ^ f
    value = (right << 32) | left
    out = 0
    for k in range(8):
        out |= _FP_BYTES[k][(value >> (56 - 8 * k)) & 255]
    return out.to_bytes(8, 'big')


def _des_decrypt(data, password):
    """The data a DES frame holds: a 4-byte little-endian length, the data, zero padding."""
    if len(data) % 8 != 0:
        return None
    keys = _round_keys(password)
    frame = b''.join(_decipher_block(data[at:at + 8], keys) for at in range(0, len(data), 8))
    length = int.from_bytes(frame[:4], 'little', signed=True)
    if length < 1 or (length + 11) // 8 * 8 != len(data):
        return None
    return frame[4:4 + length]


def _rc4(data, password):
    s = list(range(256))
    if password:  # the empty password leaves the permutation as it is
        j = 0
        for x in range(256):
            j = (j + s[x] + password[x % len(password)]) & 255
            s[x], s[j] = s[j], s[x]
    out = bytearray(data)
    i = j = 0
    for at in range(len(out)):
        i = (i + 1) & 255
        j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        out[at] ^= s[(s[i] + s[j]) & 255]
    return bytes(out)


# Code page 936 as Windows has it differs from Python's 'gbk' only where Python has no
# character: the byte 0x80 is the euro sign, and the codes GBK leaves to the user, then every
# other empty code, lie in the Private Use Area in this order.
_USER_DEFINED = ((0xAA, 0xAF, 0xA1, 0xFE), (0xF8, 0xFE, 0xA1, 0xFE), (0xA1, 0xA7, 0x40, 0xA0))
_private_use = {}  # GBK code -> character and character -> GBK code, made when first needed


def _private_use_codes():
    if not _private_use:
        character = 0xE000
        for first_lead, last_lead, first_trail, last_trail in _USER_DEFINED:
            for lead in range(first_lead, last_lead + 1):
                for trail in range(first_trail, last_trail + 1):
                    if trail != 0x7F:
                        _private_use[bytes((lead, trail))] = chr(character)
                        character += 1
        for lead in range(0x81, 0xFF):
            for trail in range(0x40, 0xFF):
                code = bytes((lead, trail))
                if trail == 0x7F or code in _private_use:
                    continue
                try:
                    code.decode('gbk')
                except UnicodeDecodeError:
                    _private_use[code] = chr(character)
                    character += 1
        _private_use[b'\x80'] = '\u20ac'
        # The same pairs the other way, for encoding: a str never equals a bytes key.
        _private_use.update({text: code for code, text in list(_private_use.items())})
    return _private_use


def _cp936_decode_error(error):
    code = error.object[error.start:error.start + 2]
    table = _private_use_codes()
    for size in (1, 2):  # the euro byte stands alone
        if len(code) >= size and code[:size] in table:
            return table[code[:size]], error.start + size
    return '\ufffd', error.start + 1  # a byte that starts no character; the next starts afresh


def _cp936_encode_error(error):
    table = _private_use_codes()
    character = error.object[error.start]
    if character not in table:
        raise error
    return table[character], error.start + 1


codecs.register_error('strcrypt-cp936', lambda error: (
    _cp936_decode_error(error) if isinstance(error, UnicodeDecodeError)
    else _cp936_encode_error(error)))


def _bytes_of(value, name):
    """The bytes of a bytes-like `value`; bytes(value) would also take an int (as that many
    zero bytes) or a list of ints, which no expression passes."""
    try:
        return memoryview(value).tobytes()
    except TypeError:
        raise TypeError('strcrypt_decrypt: %s must be bytes-like%s, not %s' % (
            name, ' or a str' if name == 'password' else '', type(value).__name__)) from None


def strcrypt_decrypt(data, password, algorithm):
    data = _bytes_of(data, 'data')
    if isinstance(password, str):
        password = password.encode('gbk', 'strcrypt-cp936')
    else:
        password = _bytes_of(password, 'password')
    if not data:
        plain = b''
    elif algorithm == 2:
        plain = _rc4(data, password)
    else:
        plain = _des_decrypt(data, password)
        if plain is None:
            return None
    # The text ends at its first zero byte, as the code line's conversion to text reads it.
    return plain.split(b'\0', 1)[0].decode('gbk', 'strcrypt-cp936')
