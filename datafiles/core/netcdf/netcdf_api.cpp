// Loading the netCDF library and resolving its functions through the platform's module loading.
#include "datafiles/core/netcdf/netcdf_api.h"

#include <atomic>
#include <mutex>
#include <type_traits>

#include "datafiles/core/netcdf/netcdf_library.h"
#include "platform/modules.h"

namespace dorax {

namespace {

// Loads a shared object once and hands out a table of its function addresses. NetCdf() answers
// from the atomic pointer when the table has been published. Otherwise it takes the mutex, has
// LoadNetCdfFunctions fill the table and then publishes its address. The mutex guards the filling
// and the error text, while the atomic pointer lets later callers pass without locking. A failed
// load publishes nothing, so the next call starts over.
std::mutex load_mutex;
NetCdfFunctions loaded_functions;                     // filled once, under the mutex
std::atomic<const NetCdfFunctions*> loaded{nullptr};  // set once loaded_functions is whole
std::string load_error;                               // under the mutex

}  // namespace

bool LoadNetCdfFunctions(std::string_view file_name, NetCdfFunctions& functions,
                         std::string& error) {
  platform::ModuleHandle module = platform::load_shared_object(file_name);
  if (module == nullptr) {
    error = platform::module_error();
    return false;
  }
  // Fills `slot` with the address of the function `name`: false, with the reason, when there is
  // none.
  auto resolve = [&](const char* name, auto& slot) {
    void* address = platform::module_symbol(module, name);
    if (address == nullptr) {
      error = platform::module_error();
      return false;
    }
    // `slot` is a reference to a function pointer, so the reference is stripped to get the type to
    // cast to; each address takes the signature declared for its slot.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
    return true;
  };
  // Filled locally and copied out at the end, so that a symbol missing halfway cannot leave the
  // caller with a mixed table.
  NetCdfFunctions f{};
  // The chain stops at the first missing function, so `error` keeps the reason for that one.
  const bool resolved =
      resolve("nc_open", f.nc_open) && resolve("nc_create", f.nc_create) &&
      resolve("nc_close", f.nc_close) && resolve("nc_enddef", f.nc_enddef) &&
      resolve("nc_inq", f.nc_inq) && resolve("nc_inq_dimid", f.nc_inq_dimid) &&
      resolve("nc_inq_dimlen", f.nc_inq_dimlen) && resolve("nc_inq_varid", f.nc_inq_varid) &&
      resolve("nc_inq_var", f.nc_inq_var) && resolve("nc_inq_vardimid", f.nc_inq_vardimid) &&
      resolve("nc_inq_att", f.nc_inq_att) && resolve("nc_get_att_text", f.nc_get_att_text) &&
      resolve("nc_get_att_short", f.nc_get_att_short) &&
      resolve("nc_get_att_float", f.nc_get_att_float) &&
      resolve("nc_get_att_double", f.nc_get_att_double) &&
      resolve("nc_get_var_double", f.nc_get_var_double) &&
      resolve("nc_get_var1_double", f.nc_get_var1_double) &&
      resolve("nc_get_var1_float", f.nc_get_var1_float) &&
      resolve("nc_get_var1_text", f.nc_get_var1_text) &&
      resolve("nc_get_vara_double", f.nc_get_vara_double) &&
      resolve("nc_get_vara_int", f.nc_get_vara_int) &&
      resolve("nc_get_vara_uchar", f.nc_get_vara_uchar) && resolve("nc_def_dim", f.nc_def_dim) &&
      resolve("nc_def_var", f.nc_def_var) && resolve("nc_put_att_text", f.nc_put_att_text) &&
      resolve("nc_put_att_double", f.nc_put_att_double) &&
      resolve("nc_put_att_int", f.nc_put_att_int) &&
      resolve("nc_put_var_text", f.nc_put_var_text) &&
      resolve("nc_put_var_float", f.nc_put_var_float) &&
      resolve("nc_put_vara_double", f.nc_put_vara_double) &&
      resolve("nc_put_vara_float", f.nc_put_vara_float) &&
      resolve("nc_put_vara_int", f.nc_put_vara_int) &&
      resolve("nc_put_vara_short", f.nc_put_vara_short);
  if (!resolved) {
    // On success the module has to stay loaded, because the addresses in the table point into it.
    platform::free_module(module);
    return false;
  }
  functions = f;
  return true;
}

const NetCdfFunctions* NetCdf() {
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // whole table behind it.
  if (const NetCdfFunctions* functions = loaded.load(std::memory_order_acquire)) return functions;
  std::lock_guard lock(load_mutex);
  // Asked again under the mutex, since another thread may have loaded the table while this one
  // waited; filling it twice would write to memory that others already read.
  if (loaded.load(std::memory_order_relaxed) == nullptr &&
      LoadNetCdfFunctions(kNetCdfLibraryFile, loaded_functions, load_error))
    loaded.store(&loaded_functions, std::memory_order_release);
  return loaded.load(std::memory_order_relaxed);
}

std::string NetCdfLoadError() {
  // The text is copied under the mutex because a retry in another thread may be writing it. A
  // later success does not clear it, so it has a meaning only after NetCdf() returned null.
  std::lock_guard lock(load_mutex);
  return load_error;
}

}  // namespace dorax
