/*
 * Holds the stylesheet, the icon and the script of the web catalogue as constant texts, returned
 * as pointers that live as long as the program and are not to be freed. Nothing is filled in here:
 * what differs between pages reaches the script through data attributes on the body, element ids
 * and class names, so the page markup and these texts have to change together. In the script,
 * update is the centre: it shows either the page's own cards or search results, calls load when
 * the index is still missing, and is called again once the index arrives.
 */
#include "app/authoring/site/SiteStatic.h"

namespace Authoring::Site {

// The colours used most are custom properties on :root, so a change there reaches the rules that
// name them. The [hidden] rule needs its !important: .more sets display:block, which would
// otherwise keep the button visible after the script hides it. Chips are highlighted by
// aria-current or by aria-pressed, because the script removes the first and sets the second when
// it turns the links into toggles.
const char* SiteStylesheet() {
    // The raw literal passes the CSS escape \00b7 on unchanged; an ordinary literal would read it
    // as a C++ escape. The dot it draws stands between neighbouring spans, so a card that lacks a
    // part shows no stray separator. Card columns follow from the width: main leaves 72rem inside
    // its padding, where four columns of at least 15rem with three gaps of 1rem fit and a fifth
    // does not, so each grows to 17.25rem.
    return R"CSS(:root{color-scheme:dark;--bg:#0e151c;--card:#17222c;--line:#4a5d6e;--text:#e8eef2;--muted:#a9b8c4;--accent:#8ccfff;--on:#2a4a66}
*{box-sizing:border-box}
[hidden]{display:none!important}
body{margin:0;background:var(--bg);color:var(--text);font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
a{color:var(--accent)}
:focus-visible{outline:3px solid var(--accent);outline-offset:2px}
.top{display:flex;flex-wrap:wrap;gap:.5rem 1.5rem;align-items:center;justify-content:space-between;padding:.75rem 1rem;background:#0a1016;border-bottom:1px solid #24323f}
.brand{color:var(--text);font-weight:700;font-size:1.15rem;text-decoration:none}
.langs ul{display:flex;flex-wrap:wrap;gap:.25rem 1rem;list-style:none;margin:0;padding:0}
.langs a[aria-current]{color:var(--text);font-weight:700;text-decoration:none}
main{max-width:74rem;margin:0 auto;padding:1rem}
h1{font-size:1.7rem;line-height:1.25;margin:.5rem 0 1rem}
.search{margin:0 0 .75rem}
.search label{display:block;color:var(--muted);font-size:.9rem;margin-bottom:.2rem}
.search input{width:100%;max-width:30rem;padding:.55rem .75rem;font:inherit;color:var(--text);background:var(--card);border:1px solid var(--line);border-radius:.5rem}
.kinds ul{display:flex;flex-wrap:wrap;gap:.5rem;list-style:none;margin:0 0 1rem;padding:0}
.chip{display:inline-block;padding:.3rem .85rem;border:1px solid var(--line);border-radius:999px;color:var(--text);text-decoration:none;cursor:pointer}
.chip[aria-pressed=true],.chip[aria-current=page]{background:var(--on);border-color:var(--accent)}
.status{color:var(--muted);min-height:1.5em;margin:0 0 .5rem}
.cards{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(15rem,1fr));gap:1rem}
.card{background:var(--card);border-radius:.75rem;overflow:hidden}
.card a{display:block;color:var(--text);text-decoration:none}
.card a:hover h2{text-decoration:underline}
.card img,.gallery img{display:block;width:100%;height:auto;background:#22303c}
.card h2{font-size:1.05rem;line-height:1.3;margin:.6rem .8rem .2rem}
.meta{margin:0 .8rem .8rem;color:var(--muted);font-size:.9rem}
.meta span+span::before{content:" \00b7  "}
.pages ul{display:flex;flex-wrap:wrap;gap:.5rem;list-style:none;margin:1.5rem 0;padding:0}
.pages a,.pages span{display:inline-block;min-width:2.4rem;text-align:center;padding:.3rem .6rem;border:1px solid var(--line);border-radius:.4rem;text-decoration:none}
.pages [aria-current]{background:var(--on);color:var(--text)}
.pages .gap{border:0}
.more{display:block;margin:1.5rem auto;padding:.55rem 1.2rem;font:inherit;color:var(--text);background:var(--on);border:1px solid var(--accent);border-radius:.5rem;cursor:pointer}
.back{margin:0 0 .5rem}
.addon .meta{margin:0 0 1rem;font-size:1rem}
.gallery{display:grid;grid-template-columns:repeat(auto-fill,minmax(18rem,1fr));gap:.75rem;margin:0 0 1.25rem}
.gallery img{border-radius:.5rem}
.description{max-width:46rem}
.actions{display:flex;flex-wrap:wrap;gap:.75rem;margin:1.25rem 0}
.button{display:inline-block;padding:.6rem 1.1rem;border:1px solid #2e7d32;border-radius:.5rem;background:#2e7d32;color:#fff;font-weight:600;text-decoration:none}
.button.open{background:transparent;border:1px solid var(--accent);color:var(--accent)}
.facts{display:grid;grid-template-columns:max-content 1fr;gap:.3rem 1rem;margin:0 0 1.5rem}
.facts dt{color:var(--muted)}
.facts dd{margin:0;overflow-wrap:anywhere}
code{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:.85rem}
.choose ul{list-style:none;padding:0;font-size:1.2rem}
)CSS";
}

// A standalone SVG document, so it needs the xmlns attribute to be drawn as an image. Shapes are
// painted in order on a 16 x 16 grid, later ones over earlier ones, so the brown ground has to
// come first.
const char* SiteIcon() {
    // The green band is 6 high with corners rounded by 2. The plain strip from y 4 to 6 covers its
    // lower corners, which leaves a straight edge while the upper corners stay round.
    return R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16" rx="2" fill="#7a5230"/><rect width="16" height="6" rx="2" fill="#5dab3c"/><rect y="4" width="16" height="2" fill="#5dab3c"/><rect x="3" y="9" width="3" height="3" fill="#8f6a45"/><rect x="10" y="11" width="3" height="3" fill="#5e3d22"/></svg>
)SVG";
}

// Kinds widen a search and words narrow it: a record passes when its kind is among the pressed
// chips, or none is pressed, and its folded text contains each typed word somewhere. An empty
// query with just the page's own kind pressed counts as the initial state and brings back the
// static cards and page links without needing the index. On a worlds page, pressing skins as well
// gives "worlds,skins", which differs from "worlds", so the index is used. Results come in
// batches: with 48 a page, 100 matches show as 48, 96, then 100, and the button hides.
const char* SiteScript() {
    // The root page leaves early through location.replace, which keeps it out of the history, so
    // Back does not bounce the reader forward again. For a browser asking for fr-FR and then
    // pt-BR, fr is not in LANGUAGES and pt is chosen. Typed text is lowered, raised and lowered
    // again so that "Straße" becomes "strasse"; the dotless i is exempt, since raising it would
    // turn it into a plain i. The loading flag keeps focus and input events from requesting the
    // index twice, and a failed fetch falls back to the script form of the index. Card texts go in
    // through textContent, so markup in a name shows as characters.
    return R"JS(// The web catalogue's script: the root page opens a language, the language switch
// remembers the reader's choice, and the index pages search and filter as the
// application's list does. Without it every page still lists and links everything.
(function () {
  'use strict';
  var STORE = 'addon-catalogue-language';
  var LANGUAGES = ['en', 'ru', 'id', 'pt', 'es'];
  var body = document.body;

  function remember(tag) { try { localStorage.setItem(STORE, tag); } catch (e) { /* no storage */ } }
  function recalled() { try { return localStorage.getItem(STORE); } catch (e) { return null; } }

  // The root: the language chosen before, else the first of the browser's that the
  // site has, else English.
  if (body.hasAttribute('data-root')) {
    var chosen = recalled();
    if (LANGUAGES.indexOf(chosen) < 0) {
      chosen = 'en';
      var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
      for (var w = 0; w < wanted.length; w++) {
        var primary = String(wanted[w]).toLowerCase().split('-')[0];
        if (primary === 'in') primary = 'id';
        if (LANGUAGES.indexOf(primary) >= 0) { chosen = primary; break; }
      }
    }
    location.replace(chosen + '/index.html');
    return;
  }
  var switches = document.querySelectorAll('.langs a[hreflang]');
  for (var s = 0; s < switches.length; s++) {
    switches[s].addEventListener('click', function () { remember(this.getAttribute('hreflang')); });
  }

  var list = document.getElementById('cards');
  var form = document.getElementById('search');
  if (!list || !form) return;
  var field = document.getElementById('q');
  var pages = document.getElementById('pages');
  var empty = document.getElementById('empty');
  var status = document.getElementById('found');
  var more = document.getElementById('more');
  var allChip = document.querySelector('.chip[data-kind=""]');
  var chips = Array.prototype.slice.call(document.querySelectorAll('.chip[data-kind]:not([data-kind=""])'));
  var staticCards = Array.prototype.slice.call(list.children);
  // Results come as many at a time as an index page holds.
  var batch = parseInt(body.getAttribute('data-batch'), 10) || 48;
  var initialKind = body.getAttribute('data-kind') || '';
  var kinds = {};
  if (initialKind) kinds[initialKind] = true;
  var index = null;
  var loading = false;
  var matches = [];
  var shown = 0;

  // The application's folding (ICU case folding, decomposition, marks removed) for
  // what is typed; the records' texts come folded by the generator itself.
  function fold(text) {
    var out = '';
    for (var c of text) out += c === '\u0131' ? c : c.toLowerCase().toUpperCase().toLowerCase();
    return out.normalize('NFD').replace(/\p{Mn}/gu, '');
  }

  function load() {
    if (loading) return;
    loading = true;
    var source = body.getAttribute('data-index');
    function ready(data) { index = data; update(); }
    function byScript() {
      var script = document.createElement('script');
      script.src = source.replace(/\.json$/, '.js');
      script.onload = function () { ready(window.addonCatalogueIndex); };
      document.head.appendChild(script);
    }
    if (location.protocol === 'http:' || location.protocol === 'https:') {
      fetch(source).then(function (response) {
        if (!response.ok) throw new Error(String(response.status));
        return response.json();
      }).then(ready, byScript);
    } else {
      byScript();
    }
  }

  function card(record) {
    var item = document.createElement('li');
    item.className = 'card';
    var link = document.createElement('a');
    link.href = record.p;
    var picture = document.createElement('img');
    picture.src = index.pictures + record.i[0][0];
    if (record.i.length > 1) {
      picture.srcset = record.i.map(function (copy) { return index.pictures + copy[0] + ' ' + copy[1] + 'w'; }).join(', ');
      picture.sizes = index.sizes;
    }
    picture.width = record.w;
    picture.height = record.h;
    picture.alt = '';
    picture.loading = 'lazy';
    picture.decoding = 'async';
    var name = document.createElement('h2');
    name.textContent = record.n;
    link.appendChild(picture);
    link.appendChild(name);
    item.appendChild(link);
    var meta = document.createElement('p');
    meta.className = 'meta';
    [record.t, record.s, record.v].forEach(function (text) {
      if (!text) return;
      var part = document.createElement('span');
      part.textContent = text;
      meta.appendChild(part);
    });
    item.appendChild(meta);
    return item;
  }

  function showMore() {
    var end = Math.min(matches.length, shown + batch);
    var cards = document.createDocumentFragment();
    for (; shown < end; shown++) cards.appendChild(card(matches[shown]));
    list.appendChild(cards);
    more.hidden = shown >= matches.length;
  }

  function update() {
    var any = false;
    chips.forEach(function (chip) {
      var on = !!kinds[chip.getAttribute('data-kind')];
      chip.setAttribute('aria-pressed', on ? 'true' : 'false');
      any = any || on;
    });
    if (allChip) allChip.setAttribute('aria-pressed', any ? 'false' : 'true');
    var query = field.value;
    var initial = query === '' && Object.keys(kinds).join() === (initialKind ? initialKind : '');
    if (initial) {
      list.replaceChildren.apply(list, staticCards);
      if (pages) pages.hidden = false;
      empty.hidden = true;
      more.hidden = true;
      status.textContent = '';
      return;
    }
    if (!index) { load(); return; }
    var words = fold(query).split(/[ \t]+/).filter(function (word) { return word !== ''; });
    var records = index.records;
    matches = [];
    for (var i = 0; i < records.length; i++) {
      var record = records[i];
      if (any && !kinds[record.k]) continue;
      var all = true;
      for (var j = 0; j < words.length; j++) {
        if (record.f.indexOf(words[j]) < 0) { all = false; break; }
      }
      if (all) matches.push(record);
    }
    list.textContent = '';
    shown = 0;
    showMore();
    if (pages) pages.hidden = true;
    empty.hidden = matches.length > 0;
    status.textContent = status.getAttribute('data-template').replace('{n}', String(matches.length));
  }

  form.hidden = false;
  form.addEventListener('submit', function (event) { event.preventDefault(); });
  field.addEventListener('focus', load);
  field.addEventListener('input', update);
  more.addEventListener('click', showMore);
  chips.concat(allChip ? [allChip] : []).forEach(function (chip) {
    chip.setAttribute('role', 'button');
    chip.removeAttribute('aria-current');
    chip.addEventListener('click', function (event) {
      event.preventDefault();
      var kind = chip.getAttribute('data-kind');
      if (kind === '') kinds = {};
      else if (kinds[kind]) delete kinds[kind];
      else kinds[kind] = true;
      update();
    });
    chip.addEventListener('keydown', function (event) {
      if (event.key === ' ') { event.preventDefault(); chip.click(); }
    });
  });
  update();
})();
)JS";
}

}  // namespace Authoring::Site
