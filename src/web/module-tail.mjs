
const api = sumgridApi(await createSumgridWasm());

export const solve = api.solve;
export const count = api.count;
export const all = api.all;
export const generate = api.generate;
export { SumgridError };
