// Runs in the native side's own script context, on a call the bridge's world
// posted: one string, the page's address, a line break, the header, a line
// break and the payload. One call into the engine measures the post and,
// when it is within the bridge's limits, slices off its head (the address,
// a line break and the header); the payload is never copied to be measured.
//
// Made once with the limits; the function it makes answers the lengths of the
// three parts in UTF-16 code units as decimal text, "address header payload",
// followed by a line break and the head when the header is at most
// `maxHeader` and the post at most `maxPost` long. A
// header with no line break within `maxHeader` code units counts as one code
// unit longer. Null when the post is no string or does not hold its parts.
// It stays with the GTK backend, its only user; the page side that posts the
// call is in bridge/routing/scripts/, the limits in bridge/routing/bridge_message.hpp.
(function (maxHeader, maxPost) {
  'use strict';
  return function (post) {
    if (typeof post !== 'string') return null;
    const addressEnd = post.indexOf('\n');
    if (addressEnd < 0) return null;
    const rest = post.length - addressEnd - 1;
    let header = post.slice(addressEnd + 1, addressEnd + 2 + maxHeader).indexOf('\n');
    if (header < 0) {
      if (rest <= maxHeader) return null;
      header = maxHeader + 1;
    }
    const lengths = addressEnd + ' ' + header + ' ' + Math.max(rest - header - 1, 0);
    if (header > maxHeader || post.length > maxPost) return lengths;
    return lengths + '\n' + post.slice(0, addressEnd + 1 + header);
  };
})
