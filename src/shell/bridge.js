// The pages' one way to the native side, injected before any page script
// runs, in the top frame only. It defines window.__TQ__, frozen:
//
//   invoke(cmd, args)  -> Promise of the command's answer (a string or null);
//                         rejects with the error text (a string).
//   openDialog(options) -> Promise of the chosen path (a string), of a list
//                         of paths when options.multiple is true, or null
//                         when the user cancels. options (all optional):
//                           title: string
//                           directory: boolean, choose a folder, not a file
//                           multiple: boolean, allow several choices
//                           filters: [{name: string, extensions: ["tar", "gz"]}]
//   saveDialog(options) -> Promise of the chosen path, or null when the user
//                         cancels. options (all optional): title, filters as
//                         above, defaultName: string, the proposed file name.
//   readFileBytes(path) -> Promise of a Uint8Array holding the whole file at
//                         path (an absolute path to a regular file).
//   listFolder(path)    -> Promise of the folder's entries, sorted by name:
//                         [{name: string, path: string, folder: boolean}],
//                         path being absolute.
//
// The shell calls reject with an error text too: a wrong argument, a file
// that cannot be read, a dialog that cannot open.
//
// Every call carries an id, outside the call's own JSON text
// ({"id": n, "call": name, "payload": text}), so that the native side can
// answer even a call it cannot read. The native side answers by calling
// window.__TQ_REPLY__ with one string, the JSON text
// {"id": n, "answer": value} or {"id": n, "error": text}; the bridge parses
// it, so a reply is only ever data.
(() => {
    "use strict";
    const channel = window.webkit.messageHandlers.tq;
    const pending = new Map();
    let lastId = 0;

    const call = (name, fields, decode) => new Promise((resolve, reject) => {
        const id = ++lastId;
        pending.set(id, {resolve, reject, decode});
        try {
            channel.postMessage(JSON.stringify({id, call: name, payload: JSON.stringify(fields)}));
        } catch (error) {
            pending.delete(id);
            reject(String(error));
        }
    });

    const bytesFromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const unchanged = (value) => value;

    const receive = (text) => {
        const reply = JSON.parse(text);
        const waiting = pending.get(reply.id);
        if (!waiting) return;
        pending.delete(reply.id);
        if ("error" in reply) waiting.reject(reply.error);
        else waiting.resolve(waiting.decode(reply.answer));
    };

    Object.defineProperty(window, "__TQ_REPLY__", {value: receive});
    Object.defineProperty(window, "__TQ__", {
        value: Object.freeze({
            invoke: (cmd, args) => call("invoke", {cmd, args}, unchanged),
            openDialog: (options) => call("openDialog", {args: options ?? {}}, unchanged),
            saveDialog: (options) => call("saveDialog", {args: options ?? {}}, unchanged),
            readFileBytes: (path) => call("readFileBytes", {args: {path}}, bytesFromBase64),
            listFolder: (path) => call("listFolder", {args: {path}}, unchanged),
        }),
    });
})();
