// The page's command line: the data folder packed beside the program, then
// the words of the address's query, if any (talvesh.html?--seed&7).
Module['arguments'] = ['--data', '/data'];
if (typeof location != 'undefined' && location.search.length > 1) {
  Module['arguments'].push(...location.search.substring(1).split('&').map(decodeURIComponent));
}
