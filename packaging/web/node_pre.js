// The node programs' start (the headless runner, the tests, the benchmark): they see node's
// environment and find their content beside their own .js file, as the native programs do
// beside the executable. Node's own fetch cannot read a local .wasm: this script loads it from
// the file instead.
var fetch; // eslint-disable-line no-var -- hides node's fetch from the loader below
Module.hitroomProgramDir = __dirname;
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Exactly node's environment: emscripten's made-up defaults (LANG=C.UTF-8, USER=web_user...)
  // would change what a native run in the same shell does.
  if (typeof ENV !== "object") return; // a program that reads no environment has none
  for (const key of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) ENV[key] = undefined;
  for (const [key, value] of Object.entries(process.env)) ENV[key] = value;
});
