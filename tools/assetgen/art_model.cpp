#include "art.h"
namespace assetgen {
void add_model_jobs(Jobs&) {}
}
