// A result box that shows megabytes at the cost of a screenful. The result stays the UTF-8 bytes
// the worker sent; they are cut into rows that fit the box's width (a line break always ends a
// row), and only the rows in view are decoded and laid out. A copy, from the box's button or
// from a selection in the box, gives the exact text, line breaks as they are.
'use strict';

const rowDecoder = new TextDecoder();
const rowEncoder = new TextEncoder();
// Browsers stop growing an element at some 33 million pixels; beyond this the scroll bar moves
// over the rows in proportion instead.
const tallestSizer = 1 << 24;
// Rows are found for some 12 ms between two turns of the page's other work, a megabyte (some
// 2 ms) at a time: fewer turns, each with its drawing and its wait for the next, leave less of
// the time to them.
const sliceMilliseconds = 12;
const bytesPerStep = 1 << 20;
// At once, when a result is shown: rows enough for the first screenful, so that the result is
// there without waiting for a turn's worth of finding rows, for each box shown together.
const bytesAtOnce = 1 << 16;

// `starts` with `start` at `row`, grown when full.
function withRow(starts, row, start) {
  let room = starts;
  if (row === starts.length) {
    room = new Uint32Array(starts.length * 2);
    room.set(starts);
  }
  room[row] = start;
  return room;
}

class ResultView {
  constructor(element) {
    this.element = element;
    this.bytes = new Uint8Array(0);
    this.rowStarts = new Uint32Array(1);
    this.rowCount = 1;
    this.columns = 0;
    this.indexing = null;
    // Told after each turn of finding rows, and when they are all found.
    this.onIndexed = () => {};
    this.allSelected = false;
    this.sizer = document.createElement('span');
    this.sizer.className = 'sizer';
    this.rows = document.createElement('span');
    this.rows.className = 'rows';
    this.sizer.append(this.rows);
    element.append(this.sizer);
    let drawing = false;
    element.addEventListener('scroll', () => {
      if (drawing) return;
      drawing = true;
      requestAnimationFrame(() => {
        drawing = false;
        this.draw();
      });
    }, { passive: true });
    new ResizeObserver(() => this.fit()).observe(element);
    element.addEventListener('copy', (event) => this.copySelection(event));
    element.addEventListener('keydown', (event) => {
      if ((event.ctrlKey || event.metaKey) && event.key === 'a') {
        event.preventDefault();
        window.getSelection().selectAllChildren(this.rows);
        this.allSelected = true;
      } else if (!(event.ctrlKey || event.metaKey) || event.key !== 'c') {
        this.allSelected = false;
      }
    });
    element.addEventListener('mousedown', () => { this.allSelected = false; });
  }

  // Shows `bytes`, UTF-8, from its first row.
  show(bytes) {
    this.bytes = bytes;
    this.allSelected = false;
    this.index();
    this.element.scrollTop = 0;
    this.draw();
  }

  // How much of the rows are found, from 0 to 1.
  indexed() {
    return this.indexing && this.bytes.length > 0 ? this.indexing.at / this.bytes.length : 1;
  }

  text() {
    return rowDecoder.decode(this.bytes);
  }

  // The width of a character and of a wide (CJK) one in the box's font, and its row height.
  measure() {
    const probe = document.createElement('span');
    probe.className = 'row';
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    probe.textContent = '0'.repeat(20);
    this.rows.append(probe);
    const narrow = probe.getBoundingClientRect().width / 20;
    probe.textContent = '中'.repeat(20);
    const wide = probe.getBoundingClientRect().width / 20;
    this.rowHeight = probe.getBoundingClientRect().height || 1;
    probe.remove();
    this.wideColumns = Math.max(1, Math.ceil(wide / narrow - 0.05));
    const style = getComputedStyle(this.element);
    const inner = this.element.clientWidth - parseFloat(style.paddingLeft) -
      parseFloat(style.paddingRight);
    return Math.max(1, Math.floor(inner / narrow));
  }

  fit() {
    if (this.element.clientWidth === 0) return;  // not laid out: hidden or not yet shown
    const columns = this.measure();
    if (columns !== this.columns) {
      this.columns = columns;
      this.index();
    }
    this.draw();
  }

  // Where each row starts, in bytes. A character counts one column, a CJK one (three or four
  // bytes of UTF-8) as many as it is wide, a tab up to the next stop of four. Megabytes take
  // the browser a good part of a second, so the rows are found a slice at a time between the
  // page's other work: the first rows show at once, the scroll bar grows as the rest are found.
  index() {
    this.indexing = null;
    if (this.columns === 0) return;
    this.rowStarts = new Uint32Array(Math.ceil(this.bytes.length / this.columns) + 16);
    this.rowCount = 1;
    this.sizer.style.height = `${this.rowHeight}px`;
    const job = { at: 0, column: 0 };
    this.indexing = job;
    const slice = (first) => {
      if (this.indexing !== job) return;  // shown anew, or the width changed
      const start = performance.now();
      if (first) {
        this.indexSlice(job, bytesAtOnce);
      } else {
        do {
          this.indexSlice(job, bytesPerStep);
        } while (job.at < this.bytes.length && performance.now() - start < sliceMilliseconds);
      }
      this.sizer.style.height = `${Math.min(this.rowCount * this.rowHeight, tallestSizer)}px`;
      this.draw();
      if (job.at < this.bytes.length) {
        setTimeout(() => slice(false));
      } else {
        this.indexing = null;
      }
      this.onIndexed();
    };
    slice(true);
  }

  // One tight loop with local variables only: it runs over every byte.
  indexSlice(job, budget) {
    const { bytes, columns, wideColumns } = this;
    const end = Math.min(bytes.length, job.at + budget);
    let starts = this.rowStarts;
    let count = this.rowCount;
    let { column } = job;
    let i = job.at;
    for (; i < end; i++) {
      const byte = bytes[i];
      let width = 1;
      if (byte >= 0x80) {
        if (byte < 0xC0) continue;  // inside a character
        if (byte >= 0xE0) width = wideColumns;
      } else if (byte < 0x20) {
        if (byte === 0x0D) continue;  // shown as nothing
        if (byte === 0x0A) {
          starts = withRow(starts, count++, i + 1);
          column = 0;
          continue;
        }
        if (byte === 0x09) width = 4 - (column % 4);
      }
      if (column + width > columns && column > 0) {
        starts = withRow(starts, count++, i);
        column = 0;
      }
      column += width;
    }
    job.at = i;
    job.column = column;
    this.rowStarts = starts;
    this.rowCount = count;
  }

  rowEnd(row) {
    if (row + 1 < this.rowCount) return this.rowStarts[row + 1];
    return this.indexing ? this.indexing.at : this.bytes.length;
  }

  draw() {
    if (this.columns === 0) return;
    const { element, rowHeight } = this;
    const sizerHeight = Math.min(this.rowCount * rowHeight, tallestSizer);
    const room = Math.max(1, sizerHeight - element.clientHeight);
    const scale = sizerHeight === tallestSizer
      ? (this.rowCount * rowHeight - element.clientHeight) / room : 1;
    const top = element.scrollTop;
    const first = Math.min(this.rowCount - 1, Math.floor((top * scale) / rowHeight));
    const last = Math.min(this.rowCount, first + Math.ceil(element.clientHeight / rowHeight) + 1);
    const rows = [];
    for (let row = first; row < last; row++) {
      const span = document.createElement('span');
      span.className = 'row';
      span.dataset.row = row;
      // The line break that ends a row is the row's end, not something to show.
      const bytes = this.bytes.subarray(this.rowStarts[row], this.rowEnd(row));
      span.textContent = rowDecoder.decode(bytes).replace(/\r?\n$/, '');
      rows.push(span);
    }
    this.rows.replaceChildren(...rows);
    this.rows.style.top = `${top - (top * scale - first * rowHeight)}px`;
  }

  // The byte offset of a place in the rows shown, or null when it is not in a row.
  byteAt(node, offset) {
    const span = (node.nodeType === Node.TEXT_NODE ? node.parentElement : node)?.closest('.row');
    if (!span || !this.rows.contains(span)) return null;
    const row = Number(span.dataset.row);
    const before = node.nodeType === Node.TEXT_NODE ? span.textContent.slice(0, offset)
      : offset === 0 ? '' : span.textContent;
    return Math.min(this.rowStarts[row] + rowEncoder.encode(before).length, this.rowEnd(row));
  }

  // A selection gives its bytes as they are, not the rows as laid out (rows are cut where the
  // text has no line break, and a line break shows as the end of a row).
  copySelection(event) {
    const selection = window.getSelection();
    let range = null;
    if (this.allSelected) {
      range = [0, this.bytes.length];
    } else if (selection.rangeCount > 0) {
      const { startContainer, startOffset, endContainer, endOffset } = selection.getRangeAt(0);
      const start = this.byteAt(startContainer, startOffset);
      const end = this.byteAt(endContainer, endOffset);
      if (start !== null && end !== null) range = [start, end];
    }
    if (!range) return;
    event.clipboardData.setData('text/plain', rowDecoder.decode(this.bytes.subarray(...range)));
    event.preventDefault();
  }
}
