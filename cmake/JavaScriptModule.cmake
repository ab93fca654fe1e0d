# Writes OUTPUT, the JavaScript decryptor as an ES module, from SOURCE, the one copy in
# decryptors/: the same file with its last line, which hands strcryptDecrypt to CommonJS, made
# an export. A script cannot hold an export, and a module has no `module` to hand it to.
set(commonjs_export
    "if (typeof module !== 'undefined' && module.exports) module.exports = { strcryptDecrypt };\n")
file(READ ${SOURCE} source)
string(LENGTH "${source}" source_size)
string(LENGTH "${commonjs_export}" export_size)
math(EXPR body_size "${source_size} - ${export_size}")
string(FIND "${source}" "${commonjs_export}" export_at REVERSE)
if(NOT export_at EQUAL body_size)
  message(FATAL_ERROR "${SOURCE} must end with the line\n${commonjs_export}"
          "which the ES module replaces with its export")
endif()
string(SUBSTRING "${source}" 0 ${body_size} body)
file(WRITE ${OUTPUT}.new "${body}export { strcryptDecrypt };\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
