// Runs in the native side's own script context, on a call the bridge's world
// posted: one string, the page's address, a line break, the header, a line
// break and the payload. Each call into the engine either measures the post
// or takes a slice of it; the payload is never copied to be measured.
({
  // The lengths of the three parts in UTF-16 code units as decimal text,
  // "address header payload"; a header with no line break within
  // `maxHeader` code units counts as one code unit longer. Null when the
  // post is no string or does not hold its parts.
  lengths: function (post, maxHeader) {
    'use strict';
    if (typeof post !== 'string') return null;
    const addressEnd = post.indexOf('\n');
    if (addressEnd < 0) return null;
    const rest = post.length - addressEnd - 1;
    let header = post.slice(addressEnd + 1, addressEnd + 2 + maxHeader).indexOf('\n');
    if (header < 0) {
      if (rest <= maxHeader) return null;
      header = maxHeader + 1;
    }
    return addressEnd + ' ' + header + ' ' + Math.max(rest - header - 1, 0);
  },
  slice: function (post, from, to) {
    'use strict';
    return post.slice(from, to);
  },
})
