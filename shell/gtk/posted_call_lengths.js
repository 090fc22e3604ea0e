// Runs in the native side's own script context, on a call the bridge's world
// posted: the lengths of its three parts in UTF-16 code units as decimal text,
// "address header payload", or null when the post is not three strings. One
// call into the engine tells them all, and nothing is copied.
(function (post) {
  'use strict';
  if (!Array.isArray(post) || post.length !== 3) return null;
  for (let i = 0; i < 3; i++) {
    if (typeof post[i] !== 'string') return null;
  }
  return post[0].length + ' ' + post[1].length + ' ' + post[2].length;
})
